#!/usr/bin/env python3
"""End-to-end tests of the UCI front end through the real binary over pipes.

Each case starts a fresh engine in its own directory (no learning file, no
game record unless the case is about them). Positions are checked through
the engine itself: "go depth 1 searchmoves M" answers "bestmove M" when M is
legal in the position the engine holds, and an info string otherwise, so a
probe move that is legal in one reading of a position command and illegal in
the other tells which one the engine took.
"""
import os
import queue
import re
import subprocess
import sys
import tempfile
import threading
import time

WELCOME = "Welcome to the chess playing program Tamsin"
UCI_LINE = re.compile(r"^(id (name|author) .+|option name .+|uciok|readyok|bestmove \S+( ponder \S+)?|info .+)$")
START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
MIDDLE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1"
FAILURES = []
# Time bounds are multiplied by this (--slow N: sanitizer builds search slower).
SLOW = 1


class Engine:
    def __init__(self, binary, workdir, options=(("Learning File", "false"), ("Game Record", "false")), args=()):
        self.proc = subprocess.Popen([binary, *args], cwd=workdir, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.lines = queue.Queue()
        self.seen = []
        self.stamped = []
        threading.Thread(target=self._pump, daemon=True).start()
        self.send("uci")
        self.handshake = self.until(lambda l: l == "uciok")
        for name, value in options:
            self.send(f"setoption name {name} value {value}")

    def _pump(self):
        for line in self.proc.stdout:
            self.lines.put((time.monotonic(), line.rstrip("\n")))
        self.lines.put((time.monotonic(), None))

    def send(self, text):
        self.proc.stdin.write(text + "\n")
        self.proc.stdin.flush()

    def next(self, timeout):
        try:
            stamp, line = self.lines.get(timeout=timeout)
        except queue.Empty:
            return None, None
        if line is not None:
            self.seen.append(line)
            self.stamped.append((stamp, line))
        return stamp, line

    def until(self, pred, timeout=20):
        """Lines up to and including the first that satisfies pred; fails on a timeout."""
        got = []
        end = time.monotonic() + timeout
        while True:
            stamp, line = self.next(max(0.0, end - time.monotonic()))
            if line is None:
                raise AssertionError(f"no matching line within {timeout}s; last lines {got[-5:]}")
            got.append(line)
            if pred(line):
                self.stamp = stamp
                return got

    def bestmove(self, timeout=20):
        return self.until(lambda l: l.startswith("bestmove"), timeout)[-1].split()[1]

    def quiet_for(self, seconds, pattern):
        """True when no line matching pattern comes within the time (the lines that came are in self.held)."""
        self.held = []
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            _, line = self.next(max(0.0, end - time.monotonic()))
            if line is None:
                continue
            self.held.append(line)
            if re.match(pattern, line):
                return False
        return True

    def quit(self):
        self.send("quit")
        code = self.proc.wait(timeout=10)
        for _, line in iter_queue(self.lines):
            if line is not None:
                self.seen.append(line)
        bad = [l for l in self.seen if not (UCI_LINE.match(l) or l == WELCOME)]
        check(not bad, f"non-UCI lines on stdout: {bad[:3]}")
        check(self.seen and self.seen[0] == WELCOME and WELCOME not in self.seen[1:], "the welcome line comes once, first")
        return code


def iter_queue(q):
    while True:
        try:
            yield q.get_nowait()
        except queue.Empty:
            return


def check(ok, what):
    if not ok:
        FAILURES.append(what)
        print("FAIL:", what)


def probe(e, position, move):
    """The engine's answer to a search restricted to `move`: the move or None."""
    e.send(position)
    e.send(f"go depth 1 searchmoves {move}")
    got = e.until(lambda l: l.startswith("bestmove"))
    refused = any(l.startswith("info string searchmoves") for l in got)
    return None if refused else got[-1].split()[1]


def case_handshake(binary, d):
    e = Engine(binary, d, options=())
    h = e.handshake
    check("id name Tamsin K.L.W 0.14" in h, "id name")
    check(any(l.startswith("id author ") for l in h), "id author")
    options = {re.match(r"option name (.+?) type", l).group(1): l for l in h if l.startswith("option")}
    hash_line = options.get("Hash", "")
    m = re.search(r"type spin default (\d+) min 1 max (\d+)", hash_line)
    check(m and int(m.group(2)) >= 1024, f"Hash option: {hash_line}")
    check(options.get("Clear Hash", "").endswith("type button"), "Clear Hash button")
    check("type check" in options.get("Ponder", ""), "Ponder check")
    check(options.get("OwnBook", "").endswith("type check default true"), "OwnBook default true")
    check("type spin default 30" in options.get("Move Overhead", ""), "Move Overhead default 30")
    check(options.get("Learning File", "").endswith("default true"), "Learning File option")
    check(options.get("Game Record", "").endswith("default true"), "Game Record option")
    for text, answer in [("setoption name Hash value 1", None), ("setoption name Hash value 64", None),
                         ("setoption name Clear Hash", None), ("setoption name Move Overhead value 100", None),
                         ("setoption name No Such Thing value 3", "info string unknown option"),
                         ("setoption name OwnBook value maybe", "info string OwnBook"),
                         ("frobnicate isready", "readyok"),  # unknown words before a command are skipped
                         ("gibberish only", None)]:
        e.send(text)
        if "isready" not in text:
            e.send("isready")
        got = e.until(lambda l: l == "readyok")
        if answer is not None:
            check(any(l.startswith(answer) for l in got), f"{text!r} answers {answer!r}: {got}")
        elif text != "frobnicate isready":
            check(got == ["readyok"], f"{text!r} answers nothing: {got}")
    e.send("uci")
    check(e.until(lambda l: l == "uciok")[0].startswith("id name"), "a second uci repeats the handshake")
    check(e.quit() == 0, "exit status 0")


def case_positions(binary, d):
    e = Engine(binary, d)
    rows = [
        # castling as the king's move: the rook on f1 gives check, so the king cannot stay on the f-file
        ("position fen 5k2/8/8/8/8/8/8/4K2R w K - 0 1 moves e1g1", "f8f7", False),
        ("position fen 5k2/8/8/8/8/8/8/4K2R w K - 0 1 moves e1g1", "f8e8", True),
        ("position fen 5k2/8/8/8/8/8/8/4K2R w K - 0 1 moves e1f1", "f8e8", True),
        # promotion letter: a knight on a8 leaves g8 to the king, a queen does not
        ("position fen 8/P6k/8/8/8/8/8/K7 w - - 0 1 moves a7a8n", "h7g8", True),
        ("position fen 8/P6k/8/8/8/8/8/K7 w - - 0 1 moves a7a8q", "h7g8", False),
        ("position fen 8/P6k/8/8/8/8/8/K7 w - - 0 1 moves a7a8", "h7g8", False),  # no letter: a queen
        # en passant takes the pawn
        ("position fen 4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1 moves e5d6", "d5d4", False),
        ("position fen 4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1 moves e1e2", "d5d4", True),
        ("position startpos moves e2e4 e7e5 g1f3", "b8c6", True),
        ("position startpos moves e2e4 e7e5 g1f3", "g1f3", False),
        # an illegal move: the position stays after the last legal one
        ("position startpos moves e2e4 e2e4 e7e5", "e7e5", True),
        ("position startpos moves e2e4 e7e6 e1e3", "d2d4", True),
    ]
    for position, move, legal in rows:
        got = probe(e, position, move)
        check((got == move) == legal, f"{position} / {move}: expected {'legal' if legal else 'refused'}, got {got}")
    e.send("position startpos moves e2e4 e2e4")
    e.send("isready")
    got = e.until(lambda l: l == "readyok")
    check(any("illegal move e2e4" in l for l in got), f"illegal move named: {got}")
    # a malformed FEN keeps the position (black to move after 1.e4)
    e.send("position startpos moves e2e4")
    for bad in ["position fen rnbqkbnr/pppppppp/8/8 w KQkq - 0 1", "position fen", "position fen 8/8/8/8/8/8/8/8 w - - 0 1",
                "position", "position fen 7k/8/8/8/8/8/8/K6R w - - 0 1"]:
        e.send(bad)
        e.send("isready")
        got = e.until(lambda l: l == "readyok")
        check(any(l.startswith("info string") for l in got), f"{bad!r} answered with an info string: {got}")
        e.send("go depth 1 searchmoves e7e5")
        check(e.bestmove() == "e7e5", f"{bad!r} kept the position")
    # a long game on one line: 2000 knight trips, then 1.e4; black is to move
    trips = " ".join(["g1f3 g8f6 f3g1 f6g8"] * 2000)
    line = f"position startpos moves {trips} e2e4"
    check(len(line) > 40000, "long line")
    got = probe(e, line, "d7d5")
    check(got == "d7d5", f"long position line read whole: {got}")
    check(e.quit() == 0, "exit status 0")


def case_go_forms(binary, d):
    e = Engine(binary, d)
    e.send("setoption name OwnBook value false")
    e.send(f"position fen {MIDDLE}")
    # depth: info lines for each depth up to the limit
    e.send("go depth 5")
    got = e.until(lambda l: l.startswith("bestmove"))
    exact = [l for l in got if l.startswith("info depth") and "bound" not in l]
    depths = [int(re.search(r"depth (\d+)", l).group(1)) for l in exact]
    check(depths == [1, 2, 3, 4, 5], f"depths {depths}")
    info = exact[-1]
    check(re.match(r"info depth 5 seldepth \d+ score (cp|mate) -?\d+ nodes \d+ nps \d+ hashfull \d+ time \d+ "
                   r"pv( [a-h][1-8][a-h][1-8][qrbn]?)+$", info), f"info line form: {info}")
    # timed forms: (go line, longest time in seconds)
    for go, most in [("go movetime 100", 0.2), ("go wtime 1000 btime 1000 winc 10 binc 10", 0.35),
                     ("go wtime 60000 btime 60000 movestogo 40", 6.0), ("go btime 300 wtime 100000", 0.2),
                     ("go nodes 5000", 5), ("go depth 3 movetime 10000", 5),
                     # a negative or overflowing clock or move time: a move at once, not a search without end
                     ("go wtime -5 btime -5", 0.2), ("go movetime -1", 0.2), ("go wtime 1e400 btime 1e400", 0.2),
                     ("go btime 99999999999999999999 wtime 5", 0.2),
                     # only the other side's clock (black is to move): a move at once
                     ("go wtime 60000 winc 1000", 0.2)]:
        t0 = time.monotonic()
        e.send(go)
        e.bestmove()
        took = e.stamp - t0
        check(took <= most * SLOW, f"{go}: {took:.3f}s > {most * SLOW}s")
    # infinite and a bare go: nothing before stop; stop answers within 50 ms;
    # isready is answered within 50 ms while searching
    for go in ["go infinite", "go", "go searchmoves a7a6 b4b3"]:
        e.send(go)
        worst = 0.0
        for _ in range(5):
            time.sleep(0.1)
            t0 = time.monotonic()
            e.send("isready")
            e.until(lambda l: l == "readyok" or l.startswith("bestmove"))
            check(e.seen[-1] == "readyok", f"{go}: bestmove before stop")
            worst = max(worst, e.stamp - t0)
        check(worst <= 0.05 * SLOW, f"{go}: readyok took {worst * 1000:.0f} ms")
        t0 = time.monotonic()
        e.send("stop")
        move = e.bestmove()
        check(e.stamp - t0 <= 0.05 * SLOW, f"{go}: stop took {(e.stamp - t0) * 1000:.0f} ms")
        if "searchmoves" in go:
            check(move in ("a7a6", "b4b3"), f"searchmoves: {move}")
    # ponder: nothing before ponderhit; then the clock runs (movetime)
    e.send(f"position fen {MIDDLE}")
    e.send("go ponder movetime 200")
    check(e.quiet_for(0.5, r"bestmove"), "go ponder: bestmove before ponderhit")
    t0 = time.monotonic()
    e.send("ponderhit")
    e.bestmove()
    check(0.1 <= e.stamp - t0 <= 0.4 * SLOW, f"ponderhit then movetime 200: {e.stamp - t0:.3f}s")
    e.send("go ponder wtime 5000 btime 5000")
    check(e.quiet_for(0.3, r"bestmove"), "go ponder: bestmove before stop")
    t0 = time.monotonic()
    e.send("stop")
    e.bestmove()
    check(e.stamp - t0 <= 0.05 * SLOW, f"ponder stop took {(e.stamp - t0) * 1000:.0f} ms")
    check(e.quit() == 0, "exit status 0")


INFO_FIELDS = re.compile(r"^info depth (\d+) seldepth (\d+) score (cp|mate) (-?\d+)( lowerbound| upperbound)? "
                         r"nodes (\d+) nps \d+ hashfull (\d+) time (\d+) pv( [a-h][1-8][a-h][1-8][qrbn]?)+$")
CURRMOVE = re.compile(r"^info depth (\d+) currmove ([a-h][1-8][a-h][1-8][qrbn]?) currmovenumber (\d+)$")


def case_full_report(binary, d):
    """seldepth, hashfull, the bounds of failed windows, currmove after the first second, go mate."""
    e = Engine(binary, d)
    e.send("setoption name OwnBook value false")
    e.send("setoption name Hash value 1")
    e.send(f"position fen {MIDDLE}")
    t0 = time.monotonic()
    e.send("go movetime 3000")
    got = e.until(lambda l: l.startswith("bestmove"), 20)
    infos = [l for l in got if l.startswith("info depth") and "currmove" not in l]
    fields = [INFO_FIELDS.match(l) for l in infos]
    check(all(fields), f"info line forms: {[l for l, m in zip(infos, fields) if not m][:3]}")
    fields = [m for m in fields if m]
    check(all(int(m.group(2)) >= int(m.group(1)) for m in fields), "seldepth below depth")
    check(all(0 <= int(m.group(7)) <= 1000 for m in fields), "hashfull outside 0..1000")
    check(int(fields[-1].group(7)) > 0, f"a 1 MB table three seconds in is not empty: {infos[-1]}")
    check(any(int(m.group(2)) > int(m.group(1)) for m in fields), "no line searched deeper than its depth")
    # The aspiration window of this position fails both ways within three seconds.
    bounds = {m.group(5) for m in fields if m.group(5)}
    check(bounds == {" lowerbound", " upperbound"}, f"bounds seen: {bounds}")
    # currmove: none in the first second, then at most four a second, each a legal root move number.
    cur = [(stamp, CURRMOVE.match(l)) for stamp, l in e.stamped if l.startswith("info depth") and "currmove" in l]
    check(cur and all(m for _, m in cur), f"currmove lines: {[l for l in got if 'currmove' in l][:3]}")
    if cur and all(m for _, m in cur):
        check(cur[0][0] - t0 >= 0.95, f"currmove {cur[0][0] - t0:.2f}s after go")
        gaps = [b[0] - a[0] for a, b in zip(cur, cur[1:])]
        check(all(g >= 0.2 for g in gaps), f"currmove gaps {gaps}")
        check(all(1 <= int(m.group(3)) <= 48 for _, m in cur), "currmovenumber outside the root list")
    # go mate N: ends at the mate found, with its score.
    e.send("position fen r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1")
    e.send("go mate 2")
    got = e.until(lambda l: l.startswith("bestmove"), 20)
    check(got[-1].split()[1] == "d5f6" and any(" score mate 2 " in l for l in got), f"go mate 2: {got[-2:]}")
    # Without a mate to find, "go mate" stops at its other limits.
    e.send("position startpos")
    t0 = time.monotonic()
    e.send("go mate 1 movetime 300")
    e.bestmove()
    check(e.stamp - t0 <= 0.6 * SLOW, f"go mate 1 movetime 300: {e.stamp - t0:.2f}s")
    check(e.quit() == 0, "exit status 0")


def case_multipv(binary, d):
    """MultiPV: each depth reports every line once, each led by another legal move; one line as before."""
    e = Engine(binary, d)
    check("type spin default 1 min 1 max 32" in next((l for l in e.handshake if "name MultiPV " in l), ""),
          "MultiPV option")
    e.send("setoption name OwnBook value false")
    for lines, fen, expected in [(3, MIDDLE, 3), (5, "7k/8/8/8/8/8/6q1/5K2 w - - 0 1", 2)]:
        e.send(f"setoption name MultiPV value {lines}")
        e.send(f"position fen {fen}")
        e.send("go depth 6")
        got = e.until(lambda l: l.startswith("bestmove"))
        exact = [INFO_FIELDS_MULTI.match(l) for l in got if l.startswith("info depth") and "bound" not in l
                 and "currmove" not in l]
        check(all(exact), f"multipv info forms: {got[:3]}")
        by_depth = {}
        for m in filter(None, exact):
            by_depth.setdefault(int(m.group(1)), []).append((int(m.group(2)), m.group(3).split()[0]))
        for depth in range(2, 7):
            rows = by_depth.get(depth, [])
            check([k for k, _ in rows] == list(range(1, expected + 1)), f"MultiPV {lines} depth {depth}: {rows}")
            check(len({mv for _, mv in rows}) == len(rows), f"MultiPV {lines} depth {depth}: repeated move {rows}")
        best = got[-1].split()[1]
        check(by_depth.get(6, [(0, None)])[0][1] == best, f"line 1 leads with the move played: {best}")
    e.send("setoption name MultiPV value 1")
    e.send(f"position fen {MIDDLE}")
    e.send("go depth 3")
    got = e.until(lambda l: l.startswith("bestmove"))
    check(not [l for l in got if "multipv" in l], "MultiPV 1 adds no multipv field")
    check(e.quit() == 0, "exit status 0")


INFO_FIELDS_MULTI = re.compile(r"^info depth (\d+) seldepth \d+ multipv (\d+) score (?:cp|mate) -?\d+ nodes \d+ "
                               r"nps \d+ hashfull \d+ time \d+ pv((?: [a-h][1-8][a-h][1-8][qrbn]?)+)$")


def case_bestmove_table(binary, d):
    e = Engine(binary, d)
    rows = [
        ("1R6/8/8/k1N5/1Pp5/2P5/8/7K b - b3 0 1", {"c4b3"}),   # the only move is en passant
        ("4k3/8/8/8/3p4/8/2P5/4K3 w - - 0 1", None),           # any legal move
        ("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", {"a1a8"}),       # mate in one
        ("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", {"0000"}),       # checkmated
        ("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", {"0000"}),          # stalemate
        ("7k/8/8/8/8/8/6q1/7K w - - 0 1", {"h1g2"}),           # one legal move
    ]
    for fen, expected in rows:
        for go in ["go depth 4", "go movetime 100", "go infinite"]:
            e.send(f"position fen {fen}")
            e.send(go)
            if go == "go infinite":
                check(e.quiet_for(0.3, r"bestmove"), f"{fen}: go infinite answered before stop")
                e.send("stop")
            move = e.bestmove()
            if expected is not None:
                check(move in expected, f"{fen} {go}: bestmove {move}, expected {expected}")
            else:
                check(move != "0000", f"{fen} {go}: bestmove 0000")
    # analysis of a lone legal move: its lines, then the move after stop
    e.send("position fen 7k/8/8/8/8/8/6q1/7K w - - 0 1")
    e.send("go infinite")
    check(e.quiet_for(0.3, r"bestmove"), "lone move: go infinite answered before stop")
    lines = [l for l in e.held if l.startswith("info depth") and " pv " in l]
    check(lines and all(l.split(" pv ")[1].startswith("h1g2") for l in lines), f"lone move analysed: {e.held[:3]}")
    e.send("stop")
    check(e.bestmove() == "h1g2", "lone move: bestmove")
    # a timed search in a book position plays the book's move and says so;
    # analysis (go infinite) searches there too, and answers only after stop
    e.send("setoption name OwnBook value true")
    e.send("ucinewgame")
    e.send("position startpos")
    e.send("go movetime 1000")
    got = e.until(lambda l: l.startswith("bestmove"), timeout=0.5 * SLOW)
    check(any(l.startswith("info string book move") for l in got), f"book move announced: {got}")
    e.send("go infinite")
    check(e.quiet_for(0.5, r"bestmove"), "book position: go infinite answered before stop")
    depths = [l for l in e.held if l.startswith("info depth ")]
    check(len(depths) >= 2, f"book position: go infinite searched nothing: {e.held}")
    e.send("stop")
    got = e.held + e.until(lambda l: l.startswith("bestmove"))
    check(not any(l.startswith("info string book move") for l in got), f"analysis played the book: {got}")
    check(e.quit() == 0, "exit status 0")


BOOK_FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "polyglot", "games.bin")


def book_answer(e, moves, go="go wtime 10000 btime 10000"):
    """(the book move announced or None, the bestmove) for the start position after `moves`."""
    e.send("position startpos" + (" moves " + moves if moves else ""))
    e.send(go)
    got = e.until(lambda l: l.startswith("bestmove"))
    announced = [l.split()[-1] for l in got if l.startswith("info string book move")]
    return (announced[0] if announced else None), got[-1].split()[1]


def case_polyglot_book(binary, d):
    # The book named on the command line gives a game's first moves.
    e = Engine(binary, d, args=("--book", BOOK_FIXTURE))
    e.send("setoption name BookChoice value best")
    for moves, expected in [("", "e2e4"), ("e2e4", "e7e5"), ("e2e4 e7e5", "g1f3"), ("e2e4 e7e5 g1f3", "b8c6"),
                            ("e2e4 e7e5 g1f3 b8c6", "f1b5"), ("e2e4 e7e5 g1f3 b8c6 f1c4 f8c5", "e1g1"),
                            ("e2e4 a7a6 e4e5 d7d5", "e5d6"), ("d2d4 d7d5 b1c3 b8c6 c1f4 c8f5 d1d2 d8d7 e1c1", "e8c8")]:
        announced, best = book_answer(e, moves)
        check(announced == expected and best == expected, f"book after '{moves}': {announced} / {best}, expected {expected}")
    # Out of the book, and with OwnBook off, the engine searches.
    announced, best = book_answer(e, "g1f3", "go depth 2")
    check(announced is None and best != "0000", f"out of book: {announced} / {best}")
    e.send("setoption name OwnBook value false")
    announced, best = book_answer(e, "", "go depth 2")
    check(announced is None, f"OwnBook false still played the book: {announced}")
    e.send("setoption name OwnBook value true")
    # searchmoves leaves the book move out: searched instead.
    announced, best = book_answer(e, "", "go depth 2 searchmoves d2d4")
    check(announced is None and best == "d2d4", f"book move outside searchmoves: {announced} / {best}")
    # Weighted at random: both moves of weights 3 and 2 come up.
    e.send("setoption name BookChoice value weighted")
    seen = {book_answer(e, "e2e4 e7e5 g1f3 b8c6")[0] for _ in range(40)}
    check(seen == {"f1b5", "f1c4"}, f"weighted choice over 40 probes: {seen}")
    # Hostile files are refused with a line each, and the book stays.
    good = open(BOOK_FIXTURE, "rb").read()
    entries = [good[i:i + 16] for i in range(0, len(good), 16)]
    hostile = {"truncated.bin": good[:-5], "unsorted.bin": b"".join(reversed(entries)), "empty.bin": b"",
               "malformed.bin": good[:8] + b"\x7f\xff" + good[10:]}
    for name, data in hostile.items():
        with open(os.path.join(d, name), "wb") as f:
            f.write(data)
    for name in [*hostile, "missing.bin", "."]:
        e.send(f"setoption name BookFile value {name}")
        e.send("isready")
        got = e.until(lambda l: l == "readyok")
        refused = [l for l in got if l.startswith("info string book file") and "refused" in l]
        check(len(refused) == 1 and "stays" in refused[0], f"{name}: {got}")
        announced, best = book_answer(e, "e2e4")
        check(announced == "e7e5", f"after refusing {name} the book stays: {announced} / {best}")
    check(e.quit() == 0, "exit status 0")
    # A refused book on the command line: the engine plays on with its own books.
    e = Engine(binary, d, args=("--book", os.path.join(d, "truncated.bin")))
    announced, best = book_answer(e, "g1f3 g8f6", "go depth 2")
    check(best != "0000", f"after a refused --book: {best}")
    check(e.quit() == 0, "exit status 0")


def case_files(binary, d):
    # default: the game record is written on quit; switched off: no file
    for record, learning in [("true", "true"), ("false", "false")]:
        sub = tempfile.mkdtemp(dir=d)
        e = Engine(binary, sub, options=(("Game Record", record), ("Learning File", learning),
                                         ("OwnBook", "false")))
        e.send("position startpos moves e2e4")
        e.send("go depth 5")
        reply = e.bestmove()
        e.send(f"position startpos moves e2e4 {reply} d2d4")
        e.send("go depth 5")
        e.bestmove()
        check(e.quit() == 0, "exit status 0")
        path = os.path.join(sub, "chess.txt")
        if record == "true":
            text = open(path).read() if os.path.exists(path) else ""
            check(f"1. e2e4 {reply}\n2. d2d4" in text, f"record holds the game: {text!r}")
        else:
            check(not os.path.exists(path), "no record when switched off")
        learn = [f for f in os.listdir(sub) if f.startswith("learn.")]
        check(bool(learn) == (learning == "true"), f"learning files {learn} with Learning File {learning}")
    # a record that cannot be written is said, at a new game and at the end
    sub = tempfile.mkdtemp(dir=d)
    os.mkdir(os.path.join(sub, "chess.txt"))
    e = Engine(binary, sub, options=(("Game Record", "true"), ("OwnBook", "false")))
    for end in ["ucinewgame", "quit"]:
        e.send("position startpos moves e2e4")
        if end == "quit":
            check(e.quit() == 0, "exit status 0")
            said = e.seen
        else:
            e.send(end)
            e.send("isready")
            said = e.until(lambda l: l == "readyok")
        check("info string couldn't write chess.txt" in said, f"{end}: record failure not said: {said[-4:]}")


def case_long_lines(binary, d):
    # a reply longer than any output buffer keeps its newline: the next line stands alone
    e = Engine(binary, d)
    fen = "x" * 10000
    e.send(f"position fen {fen}")
    e.send("isready")
    got = e.until(lambda l: l.endswith("readyok"))
    check(got[-1] == "readyok", f"readyok glued to the line before it: ...{got[-1][-40:]!r}")
    check(any(l.startswith("info string malformed FEN '" + fen + "'") for l in got), "the long FEN's refusal")
    check(e.quit() == 0, "exit status 0")


def case_threads(binary, d):
    # several threads: stop, ponderhit and quit end every search promptly,
    # and a Threads read while searching waits for the search's end
    e = Engine(binary, d, options=(("Learning File", "false"), ("Game Record", "false"), ("OwnBook", "false"),
                                   ("Threads", "4")))
    check(any(l == "option name Threads type spin default 1 min 1 max 256" for l in e.handshake), "Threads offered")
    tasks = lambda: len(os.listdir(f"/proc/{e.proc.pid}/task"))
    e.send(f"position fen {MIDDLE}")
    e.send("go depth 6")
    got = e.until(lambda l: l.startswith("bestmove"))
    check(any(re.match(r"info depth 6 .* nodes \d+ nps \d+", l) for l in got), "info lines at 4 threads")
    idle = tasks()
    for go, end in [("go infinite", "stop"), ("go ponder wtime 5000 btime 5000", "stop"),
                    ("go ponder movetime 100", "ponderhit")]:
        e.send(f"position fen {MIDDLE}")
        e.send(go)
        time.sleep(0.3)
        t0 = time.monotonic()
        e.send(end)
        e.bestmove()
        # A stop waits for every helper to unwind as well: twice the one-thread bound.
        check(e.stamp - t0 <= (0.3 if end == "ponderhit" else 0.1) * SLOW, f"{go}, {end}: {e.stamp - t0:.3f}s")
        check(tasks() == idle, f"{go}, {end}: {tasks()} threads after the search, {idle} before")
    e.send("go infinite")
    e.send("setoption name Threads value 1")
    time.sleep(0.2)
    e.send("stop")
    e.bestmove()
    e.send("isready")
    e.until(lambda l: l == "readyok")
    check(tasks() == idle - 3, f"Threads 1 after the search: {tasks()} threads, {idle - 3} expected")
    e.send("setoption name Threads value 8")
    e.send("go infinite")
    time.sleep(0.2)
    t0 = time.monotonic()
    code = e.quit()
    check(code == 0 and time.monotonic() - t0 <= 1.0 * SLOW, f"quit while searching: status {code}, "
          f"{time.monotonic() - t0:.3f}s")


def main():
    global SLOW
    binary = os.path.abspath(sys.argv[1])
    if len(sys.argv) > 3 and sys.argv[2] == "--slow":
        SLOW = float(sys.argv[3])
    cases = [case_handshake, case_positions, case_go_forms, case_bestmove_table, case_full_report, case_multipv,
             case_polyglot_book, case_files, case_long_lines, case_threads]
    for case in cases:
        with tempfile.TemporaryDirectory() as d:
            try:
                case(binary, d)
            except Exception as exc:  # a hang or a crash in one case does not hide the others
                check(False, f"{case.__name__}: {exc!r}")
    if FAILURES:
        print(f"{len(FAILURES)} failure(s)")
        return 1
    print("all UCI cases passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
