"""A small chess board for the end-to-end tests: applies coordinate moves and
lists legal moves, so a test can answer the engine with moves it must accept.

Only what the tests need: no en passant (the engine has none), promotion to a
queen unless a letter says otherwise, castling applied when a king moves two
files (never generated for the test's own side)."""

FILES = "abcdefgh"


def sq(text):
    return FILES.index(text[0]), int(text[1]) - 1


def name(f, r):
    return f"{FILES[f]}{r + 1}"


class Board:
    def __init__(self):
        back = "RNBQKBNR"
        self.cells = {}
        for f in range(8):
            self.cells[(f, 0)] = back[f]
            self.cells[(f, 1)] = "P"
            self.cells[(f, 6)] = "p"
            self.cells[(f, 7)] = back[f].lower()
        self.white_to_move = True

    def copy(self):
        b = Board.__new__(Board)
        b.cells = dict(self.cells)
        b.white_to_move = self.white_to_move
        return b

    def apply(self, move):
        (ff, fr), (tf, tr) = sq(move[0:2]), sq(move[2:4])
        piece = self.cells.pop((ff, fr))
        if piece.upper() == "K" and abs(tf - ff) == 2:
            rook_from = (7, fr) if tf > ff else (0, fr)
            rook_to = (5, fr) if tf > ff else (3, fr)
            self.cells[rook_to] = self.cells.pop(rook_from)
        if piece.upper() == "P" and tr in (0, 7):
            letter = move[4] if len(move) > 4 else "q"
            piece = letter.upper() if piece.isupper() else letter.lower()
        self.cells[(tf, tr)] = piece
        self.white_to_move = not self.white_to_move

    def _own(self, p, white):
        return p is not None and p.isupper() == white

    def _pseudo(self, white):
        moves = []
        for (f, r), p in list(self.cells.items()):
            if p.isupper() != white:
                continue
            kind = p.upper()
            targets = []
            if kind == "P":
                d = 1 if white else -1
                if 0 <= r + d < 8 and (f, r + d) not in self.cells:
                    targets.append((f, r + d))
                for df in (-1, 1):
                    t = (f + df, r + d)
                    if t in self.cells and not self._own(self.cells[t], white):
                        targets.append(t)
            elif kind in "NK":
                steps = ([(1, 2), (2, 1), (-1, 2), (-2, 1), (1, -2), (2, -1), (-1, -2), (-2, -1)] if kind == "N"
                         else [(1, 0), (-1, 0), (0, 1), (0, -1), (1, 1), (1, -1), (-1, 1), (-1, -1)])
                for df, dr in steps:
                    t = (f + df, r + dr)
                    if 0 <= t[0] < 8 and 0 <= t[1] < 8 and not self._own(self.cells.get(t), white):
                        targets.append(t)
            else:
                dirs = []
                if kind in "RQ":
                    dirs += [(1, 0), (-1, 0), (0, 1), (0, -1)]
                if kind in "BQ":
                    dirs += [(1, 1), (1, -1), (-1, 1), (-1, -1)]
                for df, dr in dirs:
                    t = (f + df, r + dr)
                    while 0 <= t[0] < 8 and 0 <= t[1] < 8:
                        if self._own(self.cells.get(t), white):
                            break
                        targets.append(t)
                        if t in self.cells:
                            break
                        t = (t[0] + df, t[1] + dr)
            moves += [name(f, r) + name(*t) for t in targets]
        return moves

    def _king_attacked(self, white):
        king = next(s for s, p in self.cells.items() if p == ("K" if white else "k"))
        return any(m[2:4] == name(*king) for m in self._pseudo(not white))

    def legal_moves(self):
        """Legal moves of the side to move: no castling, no double pawn push."""
        white = self.white_to_move
        out = []
        for m in sorted(self._pseudo(white)):
            b = self.copy()
            b.apply(m)
            if not b._king_attacked(white):
                out.append(m)
        return out

    def is_legal(self, move):
        (ff, fr), (tf, tr) = sq(move[0:2]), sq(move[2:4])
        p = self.cells.get((ff, fr))
        if p is None or p.isupper() != self.white_to_move:
            return False
        if move[:4] in self.legal_moves():
            return True
        b = self.copy()
        b.apply(move)
        if b._king_attacked(self.white_to_move):
            return False
        # The moves legal_moves leaves out: castling and double pawn pushes.
        if p.upper() == "K" and abs(tf - ff) == 2 and fr == tr:
            return True
        start = 1 if p.isupper() else 6
        return (p.upper() == "P" and ff == tf and fr == start and abs(tr - fr) == 2 and (tf, tr) not in self.cells
                and (tf, (fr + tr) // 2) not in self.cells)
