// The rules of chess on a plain board: move generation by offsets with a
// file-wrap check, legality by making the move and testing the king.
#include "rules/chess.h"

#include <cstring>

#include "io/number_text.h"

namespace tamsin::rules {

namespace {

struct Step {
  int df, dr;
};
constexpr Step kKnightSteps[8] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
constexpr Step kKingSteps[8] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
constexpr Step kRookSteps[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
constexpr Step kBishopSteps[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};

// The square one step away, or -1 off the board.
int step_from(int sq, Step s) {
  const int f = file_of(sq) + s.df, r = rank_of(sq) + s.dr;
  return f >= 0 && f < 8 && r >= 0 && r < 8 ? square_of(f, r) : -1;
}

int pawn_forward(int colour) { return colour == 0 ? 1 : -1; }

// Which rights a move from or to a square ends.
int rights_lost_at(int sq) {
  switch (sq) {
    case 0: return WHITE_QUEEN_SIDE;
    case 7: return WHITE_KING_SIDE;
    case 4: return WHITE_KING_SIDE | WHITE_QUEEN_SIDE;
    case 56: return BLACK_QUEEN_SIDE;
    case 63: return BLACK_KING_SIDE;
    case 60: return BLACK_KING_SIDE | BLACK_QUEEN_SIDE;
    default: return 0;
  }
}

int king_square(const Position& pos, int colour) {
  const int king = make_piece(colour, KING);
  for (int sq = 0; sq < 64; ++sq)
    if (pos.sq[sq] == king) return sq;
  return -1;
}

bool slider_attacks(const Position& pos, int sq, int colour, const Step (&steps)[4], int kind) {
  for (const Step s : steps) {
    for (int t = step_from(sq, s); t >= 0; t = step_from(t, s)) {
      const int p = pos.sq[t];
      if (p == 0) continue;
      if (colour_of(p) == colour && (kind_of(p) == kind || kind_of(p) == QUEEN)) return true;
      break;
    }
  }
  return false;
}

// Pseudo-legal moves of the side to move (castling already checked for the
// squares it passes, since that is part of its rule, not of the king test).
int pseudo_moves(const Position& pos, Move* out) {
  int n = 0;
  const int us = pos.side, them = 1 - us;
  auto add = [&](int from, int to, int promo = 0) { out[n++] = Move{uint8_t(from), uint8_t(to), uint8_t(promo)}; };
  auto add_pawn = [&](int from, int to) {
    if (rank_of(to) == 0 || rank_of(to) == 7) {
      for (int kind = QUEEN; kind >= KNIGHT; --kind) add(from, to, kind);
    } else {
      add(from, to);
    }
  };
  for (int from = 0; from < 64; ++from) {
    const int p = pos.sq[from];
    if (p == 0 || colour_of(p) != us) continue;
    switch (kind_of(p)) {
      case PAWN: {
        const int dr = pawn_forward(us);
        const int one = step_from(from, {0, dr});
        if (one >= 0 && pos.sq[one] == 0) {
          add_pawn(from, one);
          const int home_rank = us == 0 ? 1 : 6;
          const int two = step_from(one, {0, dr});
          if (rank_of(from) == home_rank && two >= 0 && pos.sq[two] == 0) add(from, two);
        }
        for (int df : {-1, 1}) {
          const int t = step_from(from, {df, dr});
          if (t < 0) continue;
          if (pos.sq[t] != 0 && colour_of(pos.sq[t]) == them) add_pawn(from, t);
          else if (t == pos.ep && pos.sq[t] == 0) add(from, t);
        }
        break;
      }
      case KNIGHT:
      case KING: {
        const Step* steps = kind_of(p) == KNIGHT ? kKnightSteps : kKingSteps;
        for (int k = 0; k < 8; ++k) {
          const int t = step_from(from, steps[k]);
          if (t >= 0 && (pos.sq[t] == 0 || colour_of(pos.sq[t]) == them)) add(from, t);
        }
        break;
      }
      default: {
        const int kind = kind_of(p);
        for (int k = 0; k < 8; ++k) {
          const bool diagonal = k >= 4;
          if ((diagonal && kind == ROOK) || (!diagonal && kind == BISHOP)) continue;
          const Step s = diagonal ? kBishopSteps[k - 4] : kRookSteps[k];
          for (int t = step_from(from, s); t >= 0; t = step_from(t, s)) {
            if (pos.sq[t] == 0) {
              add(from, t);
              continue;
            }
            if (colour_of(pos.sq[t]) == them) add(from, t);
            break;
          }
        }
        break;
      }
    }
  }
  // Castling: king and rook at home, the squares between empty, the king
  // neither in check nor passing an attacked square.
  const int home = us == 0 ? 4 : 60;
  const int king_side = us == 0 ? WHITE_KING_SIDE : BLACK_KING_SIDE;
  const int queen_side = us == 0 ? WHITE_QUEEN_SIDE : BLACK_QUEEN_SIDE;
  const int king = make_piece(us, KING), rook = make_piece(us, ROOK);
  if (pos.sq[home] == king && (pos.castling & (king_side | queen_side)) && !attacked(pos, home, them)) {
    if ((pos.castling & king_side) && pos.sq[home + 3] == rook && pos.sq[home + 1] == 0 && pos.sq[home + 2] == 0 &&
        !attacked(pos, home + 1, them))
      add(home, home + 2);
    if ((pos.castling & queen_side) && pos.sq[home - 4] == rook && pos.sq[home - 1] == 0 && pos.sq[home - 2] == 0 &&
        pos.sq[home - 3] == 0 && !attacked(pos, home - 1, them))
      add(home, home - 2);
  }
  return n;
}

bool leaves_king_safe(const Position& pos, Move m) {
  Position next = pos;
  make_move(next, m);
  const int k = king_square(next, pos.side);
  return k >= 0 && !attacked(next, k, next.side);
}

// The en-passant square only when a legal capture uses it.
bool ep_capture_possible(const Position& pos) {
  if (pos.ep < 0) return false;
  Move moves[MAX_MOVES];
  const int n = legal_moves(pos, moves);
  for (int i = 0; i < n; ++i)
    if (moves[i].to == pos.ep && kind_of(pos.sq[moves[i].from]) == PAWN) return true;
  return false;
}

constexpr const char* kPieceLetters = " PNBRQK";

int piece_from_letter(char c) {
  const char* p = std::strchr("PNBRQKpnbrqk", c);
  if (c == '\0' || p == nullptr) return 0;
  const int i = static_cast<int>(p - "PNBRQKpnbrqk");
  return make_piece(i >= 6 ? 1 : 0, i % 6 + 1);
}

// 64-bit mixing of a small number: keys built from it need no table.
uint64_t mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

// A FEN counter: at most six digits, no sign.
bool parse_number(std::string_view text, int* out) {
  int64_t v = 0;
  if (text.empty() || text.size() > 6 || text[0] < '0' || text[0] > '9' || !parse_whole_number(text, &v)) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace

Position start_position() {
  Position pos;
  parse_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", &pos, nullptr);
  return pos;
}

bool attacked(const Position& pos, int sq, int colour) {
  // A pawn of `colour` attacks sq from one rank behind it (as seen from that colour).
  const int back = -pawn_forward(colour);
  for (int df : {-1, 1}) {
    const int t = step_from(sq, {df, back});
    if (t >= 0 && pos.sq[t] == make_piece(colour, PAWN)) return true;
  }
  for (const Step s : kKnightSteps) {
    const int t = step_from(sq, s);
    if (t >= 0 && pos.sq[t] == make_piece(colour, KNIGHT)) return true;
  }
  for (const Step s : kKingSteps) {
    const int t = step_from(sq, s);
    if (t >= 0 && pos.sq[t] == make_piece(colour, KING)) return true;
  }
  return slider_attacks(pos, sq, colour, kRookSteps, ROOK) || slider_attacks(pos, sq, colour, kBishopSteps, BISHOP);
}

bool in_check(const Position& pos) {
  const int k = king_square(pos, pos.side);
  return k >= 0 && attacked(pos, k, 1 - pos.side);
}

int legal_moves(const Position& pos, Move* out) {
  Move pseudo[MAX_MOVES];
  const int n = pseudo_moves(pos, pseudo);
  int count = 0;
  for (int i = 0; i < n; ++i)
    if (leaves_king_safe(pos, pseudo[i])) out[count++] = pseudo[i];
  return count;
}

bool is_legal(const Position& pos, Move move) {
  Move moves[MAX_MOVES];
  const int n = legal_moves(pos, moves);
  for (int i = 0; i < n; ++i)
    if (moves[i] == move) return true;
  return false;
}

void make_move(Position& pos, Move m) {
  const int piece = pos.sq[m.from];
  const int captured = pos.sq[m.to];
  const int kind = kind_of(piece);
  const int us = pos.side;
  pos.halfmove = kind == PAWN || captured != 0 ? 0 : pos.halfmove + 1;
  if (kind == PAWN && m.to == pos.ep && captured == 0 && file_of(m.to) != file_of(m.from))
    pos.sq[m.to - 8 * pawn_forward(us)] = 0;  // the pawn taken en passant
  pos.sq[m.to] = static_cast<int8_t>(m.promo != 0 ? make_piece(us, m.promo) : piece);
  pos.sq[m.from] = 0;
  if (kind == KING && (m.to == m.from + 2 || m.to + 2 == m.from)) {
    const bool king_side = m.to > m.from;
    const int rook_from = king_side ? m.from + 3 : m.from - 4;
    const int rook_to = king_side ? m.from + 1 : m.from - 1;
    pos.sq[rook_to] = pos.sq[rook_from];
    pos.sq[rook_from] = 0;
  }
  pos.castling &= ~(rights_lost_at(m.from) | rights_lost_at(m.to));
  pos.ep = kind == PAWN && (m.to == m.from + 16 || m.to + 16 == m.from) ? (m.from + m.to) / 2 : -1;
  if (us == 1) ++pos.fullmove;
  pos.side = 1 - us;
}

Status status(const Position& pos) {
  Move moves[MAX_MOVES];
  if (legal_moves(pos, moves) > 0) return Status::Ongoing;
  return in_check(pos) ? Status::Checkmate : Status::Stalemate;
}

bool dead_position(const Position& pos) {
  int minors = 0, knights = 0;
  int bishop_colours = 0;  // bit 1 light, bit 2 dark squares
  for (int sq = 0; sq < 64; ++sq) {
    const int kind = kind_of(pos.sq[sq]);
    if (kind == 0 || kind == KING) continue;
    if (kind == PAWN || kind == ROOK || kind == QUEEN) return false;
    ++minors;
    if (kind == KNIGHT) ++knights;
    else bishop_colours |= (file_of(sq) + rank_of(sq)) % 2 == 0 ? 2 : 1;
  }
  if (minors <= 1) return true;
  return knights == 0 && bishop_colours != 3;
}

uint64_t position_key(const Position& pos) {
  uint64_t key = mix(static_cast<uint64_t>(pos.side) << 20 | static_cast<uint64_t>(pos.castling) << 12);
  for (int sq = 0; sq < 64; ++sq)
    if (pos.sq[sq] != 0) key ^= mix(static_cast<uint64_t>(sq) << 8 | static_cast<uint64_t>(pos.sq[sq]));
  if (ep_capture_possible(pos)) key ^= mix(0x100000000ULL + static_cast<uint64_t>(pos.ep));
  return key;
}

bool parse_fen(std::string_view fen, Position* out, std::string* error, FenCheck check) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  // Split into at most six fields.
  std::string_view fields[6];
  int count = 0;
  size_t i = 0;
  while (i < fen.size()) {
    while (i < fen.size() && (fen[i] == ' ' || fen[i] == '\t')) ++i;
    if (i >= fen.size()) break;
    if (count == 6) return fail("too many fields");
    const size_t start = i;
    while (i < fen.size() && fen[i] != ' ' && fen[i] != '\t') ++i;
    fields[count++] = fen.substr(start, i - start);
  }
  if (count == 0) return fail("empty FEN");

  Position pos;
  int rank = 7, file = 0;
  for (char c : fields[0]) {
    if (c == '/') {
      if (file != 8 || rank == 0) return fail("bad rank in placement");
      --rank;
      file = 0;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
      if (file > 8) return fail("rank too long in placement");
    } else {
      const int piece = piece_from_letter(c);
      if (piece == 0) return fail("bad character in placement");
      if (file >= 8) return fail("rank too long in placement");
      pos.sq[square_of(file++, rank)] = static_cast<int8_t>(piece);
    }
  }
  if (rank != 0 || file != 8) return fail("placement does not have eight full ranks");

  if (count > 1) {
    if (fields[1] == "w") pos.side = 0;
    else if (fields[1] == "b") pos.side = 1;
    else return fail("bad side to move");
  }
  if (count > 2 && fields[2] != "-") {
    for (char c : fields[2]) {
      const char* p = std::strchr("KQkq", c);
      if (c == '\0' || p == nullptr || (pos.castling & (1 << (p - "KQkq"))) != 0) return fail("bad castling field");
      pos.castling |= 1 << (p - "KQkq");
    }
  }
  if (count > 3 && fields[3] != "-") {
    pos.ep = parse_square(fields[3]);
    if (pos.ep < 0 || (rank_of(pos.ep) != 2 && rank_of(pos.ep) != 5)) return fail("bad en-passant square");
  }
  if (count > 4 && !parse_number(fields[4], &pos.halfmove)) return fail("bad halfmove clock");
  if (count > 5 && (!parse_number(fields[5], &pos.fullmove) || pos.fullmove < 1)) {
    if (fields[5] != "0") return fail("bad move number");
    pos.fullmove = 1;
  }

  if (!settle_position(&pos, error, check)) return false;
  *out = pos;
  return true;
}

bool settle_position(Position* out, std::string* error, FenCheck check) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  Position& pos = *out;
  int kings[2] = {0, 0};
  for (int sq = 0; sq < 64; ++sq) {
    const int p = pos.sq[sq];
    if (kind_of(p) == KING) ++kings[colour_of(p)];
    if (kind_of(p) == PAWN && (rank_of(sq) == 0 || rank_of(sq) == 7)) return fail("pawn on the first or last rank");
  }
  if (kings[0] != 1 || kings[1] != 1) return fail("each side needs exactly one king");
  const int other_king = king_square(pos, 1 - pos.side);
  if (check == FenCheck::Legal && attacked(pos, other_king, pos.side)) return fail("the side not to move is in check");

  // Rights without the pieces at home, and an en-passant square no double
  // step can have left, mean nothing: drop them.
  const struct {
    int bit, king_sq, rook_sq, colour;
  } rights[4] = {{WHITE_KING_SIDE, 4, 7, 0}, {WHITE_QUEEN_SIDE, 4, 0, 0}, {BLACK_KING_SIDE, 60, 63, 1}, {BLACK_QUEEN_SIDE, 60, 56, 1}};
  for (const auto& r : rights)
    if (pos.sq[r.king_sq] != make_piece(r.colour, KING) || pos.sq[r.rook_sq] != make_piece(r.colour, ROOK))
      pos.castling &= ~r.bit;
  if (pos.ep >= 0) {
    const int mover = 1 - pos.side;  // the side that made the double step
    const int pawn_sq = pos.ep + 8 * pawn_forward(mover);
    const int from_sq = pos.ep - 8 * pawn_forward(mover);
    const bool right_rank = rank_of(pos.ep) == (mover == 0 ? 2 : 5);
    if (!right_rank || pos.sq[pawn_sq] != make_piece(mover, PAWN) || pos.sq[pos.ep] != 0 || pos.sq[from_sq] != 0)
      pos.ep = -1;
  }
  return true;
}

std::string to_fen(const Position& pos) {
  std::string fen;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const int p = pos.sq[square_of(file, rank)];
      if (p == 0) {
        ++empty;
        continue;
      }
      if (empty) fen += static_cast<char>('0' + empty);
      empty = 0;
      const char letter = kPieceLetters[kind_of(p)];
      fen += colour_of(p) ? static_cast<char>(letter - 'A' + 'a') : letter;
    }
    if (empty) fen += static_cast<char>('0' + empty);
    if (rank) fen += '/';
  }
  fen += pos.side == 0 ? " w " : " b ";
  if (pos.castling == 0) fen += '-';
  for (int k = 0; k < 4; ++k)
    if (pos.castling & (1 << k)) fen += "KQkq"[k];
  fen += ' ';
  fen += pos.ep >= 0 ? square_name(pos.ep) : "-";
  fen += ' ' + std::to_string(pos.halfmove) + ' ' + std::to_string(pos.fullmove);
  return fen;
}

std::string square_name(int sq) {
  if (sq < 0 || sq > 63) return "-";
  return std::string{static_cast<char>('a' + file_of(sq)), static_cast<char>('1' + rank_of(sq))};
}

int parse_square(std::string_view text) {
  if (text.size() != 2 || text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8') return -1;
  return square_of(text[0] - 'a', text[1] - '1');
}

std::string move_to_uci(Move move) {
  if (move.from == move.to) return "0000";
  std::string text = square_name(move.from) + square_name(move.to);
  if (move.promo) text += "nbrq"[move.promo - KNIGHT];
  return text;
}

bool parse_uci_move(const Position& pos, std::string_view text, Move* out) {
  if (text.size() < 4 || text.size() > 5) return false;
  const int from = parse_square(text.substr(0, 2));
  const int to = parse_square(text.substr(2, 2));
  if (from < 0 || to < 0) return false;
  Move m{uint8_t(from), uint8_t(to), 0};
  if (text.size() == 5) {
    const int piece = piece_from_letter(static_cast<char>(text[4] >= 'a' ? text[4] - 'a' + 'A' : text[4]));
    if (piece == 0 || kind_of(piece) < KNIGHT || kind_of(piece) > QUEEN) return false;
    m.promo = static_cast<uint8_t>(kind_of(piece));
  } else if (kind_of(pos.sq[from]) == PAWN && (rank_of(to) == 0 || rank_of(to) == 7)) {
    m.promo = QUEEN;
  }
  if (!is_legal(pos, m)) return false;
  *out = m;
  return true;
}

SanResult parse_san(const Position& pos, std::string_view text, Move* out) {
  // Trailing check, mate and comment signs carry no information.
  while (!text.empty() && std::strchr("+#!?", text.back()) != nullptr) text.remove_suffix(1);
  if (text.empty()) return SanResult::Malformed;

  Move moves[MAX_MOVES];
  const int n = legal_moves(pos, moves);
  const int king_from = pos.side == 0 ? 4 : 60;

  if (text == "O-O" || text == "0-0" || text == "O-O-O" || text == "0-0-0") {
    const int to = text.size() == 3 ? king_from + 2 : king_from - 2;
    const Move castle{uint8_t(king_from), uint8_t(to), 0};
    if (pos.sq[king_from] != make_piece(pos.side, KING)) return SanResult::Illegal;
    for (int i = 0; i < n; ++i)
      if (moves[i] == castle) {
        *out = castle;
        return SanResult::Ok;
      }
    return SanResult::Illegal;
  }

  // [piece][from file][from rank][x]square[=promotion]
  int kind = PAWN;
  size_t i = 0;
  if (std::strchr("NBRQK", text[0]) != nullptr) kind = kind_of(piece_from_letter(text[i++]));
  int promo = 0;
  std::string_view body = text.substr(i);
  if (body.size() >= 2) {
    const char last = body.back();
    const int promo_piece = std::strchr("NBRQ", last) != nullptr ? piece_from_letter(last) : 0;
    if (promo_piece != 0 && kind == PAWN) {
      promo = kind_of(promo_piece);
      body.remove_suffix(1);
      if (!body.empty() && body.back() == '=') body.remove_suffix(1);
    }
  }
  if (body.size() < 2) return SanResult::Malformed;
  const int to = parse_square(body.substr(body.size() - 2));
  if (to < 0) return SanResult::Malformed;
  body.remove_suffix(2);
  if (!body.empty() && (body.back() == 'x' || body.back() == ':')) body.remove_suffix(1);
  int from_file = -1, from_rank = -1;
  for (char c : body) {
    if (c >= 'a' && c <= 'h' && from_file < 0) from_file = c - 'a';
    else if (c >= '1' && c <= '8' && from_rank < 0) from_rank = c - '1';
    else return SanResult::Malformed;
  }
  const bool reaches_last_rank = kind == PAWN && (rank_of(to) == 0 || rank_of(to) == 7);
  if (promo != 0 && !reaches_last_rank) return SanResult::Illegal;
  if (reaches_last_rank && promo == 0) promo = QUEEN;

  int found = 0;
  Move match{};
  for (int k = 0; k < n; ++k) {
    const Move m = moves[k];
    if (m.to != to || kind_of(pos.sq[m.from]) != kind || m.promo != promo) continue;
    if (from_file >= 0 && file_of(m.from) != from_file) continue;
    if (from_rank >= 0 && rank_of(m.from) != from_rank) continue;
    // A pawn move names its file only when it captures.
    if (kind == PAWN && from_file < 0 && file_of(m.from) != file_of(to)) continue;
    match = m;
    ++found;
  }
  if (found == 0) return SanResult::Illegal;
  if (found > 1) return SanResult::Ambiguous;
  *out = match;
  return SanResult::Ok;
}

std::string move_to_san(const Position& pos, Move move) {
  const int piece = pos.sq[move.from];
  const int kind = kind_of(piece);
  std::string san;
  if (kind == KING && (move.to == move.from + 2 || move.to + 2 == move.from)) {
    san = move.to > move.from ? "O-O" : "O-O-O";
  } else {
    const bool capture = pos.sq[move.to] != 0 || (kind == PAWN && file_of(move.to) != file_of(move.from));
    if (kind == PAWN) {
      if (capture) san += static_cast<char>('a' + file_of(move.from));
    } else {
      san += kPieceLetters[kind];
      // Name the file, else the rank, else both, when another piece of the
      // same kind can reach the square.
      Move moves[MAX_MOVES];
      const int n = legal_moves(pos, moves);
      bool clash = false, same_file = false, same_rank = false;
      for (int i = 0; i < n; ++i) {
        const Move m = moves[i];
        if (m.to != move.to || m.from == move.from || pos.sq[m.from] != piece) continue;
        clash = true;
        same_file |= file_of(m.from) == file_of(move.from);
        same_rank |= rank_of(m.from) == rank_of(move.from);
      }
      if (clash && (!same_file || same_rank)) san += static_cast<char>('a' + file_of(move.from));
      if (clash && same_file) san += static_cast<char>('1' + rank_of(move.from));
    }
    if (capture) san += 'x';
    san += square_name(move.to);
    if (move.promo) {
      san += '=';
      san += kPieceLetters[move.promo];
    }
  }
  Position next = pos;
  make_move(next, move);
  const Status s = status(next);
  if (s == Status::Checkmate) san += '#';
  else if (in_check(next)) san += '+';
  return san;
}

}  // namespace tamsin::rules
