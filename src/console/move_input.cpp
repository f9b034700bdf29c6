#include "console/move_input.h"

#include <cstring>
#include <vector>

namespace tamsin {

namespace {

using rules::Position;

constexpr const char* kKindNames[] = {"", "pawn", "knight", "bishop", "rook", "queen", "king"};

bool is_coordinate_text(std::string_view t) {
  const bool squares = t.size() >= 4 && rules::parse_square(t.substr(0, 2)) >= 0 && rules::parse_square(t.substr(2, 2)) >= 0;
  return squares && (t.size() == 4 || (t.size() == 5 && std::strchr("qrbnQRBN", t[4]) != nullptr));
}

std::string colour_name(int side) { return side == 0 ? "white" : "black"; }

// Whether the piece on `from` could move to `to` by its way of moving, with
// nothing in between, ignoring what the move does to its own king.
bool reaches(const Position& pos, int from, int to) {
  const int piece = pos.sq[from];
  const int kind = rules::kind_of(piece), side = rules::colour_of(piece);
  const int df = rules::file_of(to) - rules::file_of(from), dr = rules::rank_of(to) - rules::rank_of(from);
  const int adf = df < 0 ? -df : df, adr = dr < 0 ? -dr : dr;
  if (from == to || (pos.sq[to] != 0 && rules::colour_of(pos.sq[to]) == side)) return false;
  auto path_clear = [&]() {
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    for (int f = rules::file_of(from) + sf, r = rules::rank_of(from) + sr; rules::square_of(f, r) != to; f += sf, r += sr)
      if (pos.sq[rules::square_of(f, r)] != 0) return false;
    return true;
  };
  switch (kind) {
    case rules::PAWN: {
      const int forward = side == 0 ? 1 : -1;
      if (df == 0 && pos.sq[to] == 0) {
        const int home = side == 0 ? 1 : 6;
        return dr == forward || (dr == 2 * forward && rules::rank_of(from) == home && path_clear());
      }
      return adf == 1 && dr == forward && (pos.sq[to] != 0 || to == pos.ep);
    }
    case rules::KNIGHT: return adf * adr == 2;
    case rules::BISHOP: return adf == adr && path_clear();
    case rules::ROOK: return (df == 0 || dr == 0) && path_clear();
    case rules::QUEEN: return (adf == adr || df == 0 || dr == 0) && path_clear();
    case rules::KING: return adf <= 1 && adr <= 1;
    default: return false;
  }
}

std::string castling_problem(const Position& pos, bool king_side) {
  const int side = pos.side, king = side == 0 ? 4 : 60;
  const int rook = king_side ? king + 3 : king - 4;
  const int right = side == 0 ? (king_side ? rules::WHITE_KING_SIDE : rules::WHITE_QUEEN_SIDE)
                              : (king_side ? rules::BLACK_KING_SIDE : rules::BLACK_QUEEN_SIDE);
  if (pos.sq[king] != rules::make_piece(side, rules::KING) || pos.sq[rook] != rules::make_piece(side, rules::ROOK) ||
      (pos.castling & right) == 0)
    return "the king or that rook has moved";
  for (int sq = (king_side ? king : rook) + 1; sq < (king_side ? rook : king); ++sq)
    if (pos.sq[sq] != 0) return "a piece stands between the king and the rook";
  if (rules::in_check(pos)) return "your king is in check";
  return "the king would pass through or land on an attacked square";
}

// Why no piece of `kind` can go to `to` (from `from` when that is given, or
// from a square matching the file and rank filters when they are not -1).
std::string move_problem(const Position& pos, int kind, int from, int to, int from_file, int from_rank) {
  const int own = pos.sq[to];
  if (own != 0 && rules::colour_of(own) == pos.side)
    return "your own " + std::string(kKindNames[rules::kind_of(own)]) + " stands on " + rules::square_name(to);
  bool any = false;
  for (int sq = 0; sq < 64 && !any; ++sq) {
    if (from >= 0 && sq != from) continue;
    if (pos.sq[sq] != rules::make_piece(pos.side, kind)) continue;
    if ((from_file >= 0 && rules::file_of(sq) != from_file) || (from_rank >= 0 && rules::rank_of(sq) != from_rank)) continue;
    any = reaches(pos, sq, to);
  }
  if (!any) {
    std::string which = "no " + colour_name(pos.side) + " " + kKindNames[kind];
    if (from >= 0) which = "the " + std::string(kKindNames[kind]) + " on " + rules::square_name(from) + " cannot";
    else which += " can";
    return which + " reach " + rules::square_name(to);
  }
  return rules::in_check(pos) ? "it does not answer the check to your king" : "it would leave your king in check";
}

// The parts of an algebraic move text the explanations need.
struct AlgebraicParts {
  int kind = rules::PAWN, to = -1, from_file = -1, from_rank = -1;
};

AlgebraicParts algebraic_parts(std::string_view t) {
  AlgebraicParts p;
  while (!t.empty() && std::strchr("+#!?", t.back()) != nullptr) t.remove_suffix(1);
  static constexpr const char* kLetters = "NBRQK";
  if (!t.empty() && std::strchr(kLetters, t.front()) != nullptr) {
    p.kind = static_cast<int>(std::strchr(kLetters, t.front()) - kLetters) + rules::KNIGHT;
    t.remove_prefix(1);
  }
  if (p.kind == rules::PAWN) {
    if (!t.empty() && std::strchr("NBRQ", t.back()) != nullptr) t.remove_suffix(1);
    if (!t.empty() && t.back() == '=') t.remove_suffix(1);
  }
  if (t.size() < 2) return p;
  p.to = rules::parse_square(t.substr(t.size() - 2));
  for (char c : t.substr(0, t.size() - 2)) {
    if (c >= 'a' && c <= 'h') p.from_file = c - 'a';
    else if (c >= '1' && c <= '8') p.from_rank = c - '1';
  }
  return p;
}

std::string ambiguity(const Position& pos, const AlgebraicParts& p) {
  rules::Move moves[rules::MAX_MOVES];
  const int n = rules::legal_moves(pos, moves);
  std::string squares, choices;
  for (int i = 0; i < n; ++i) {
    const rules::Move m = moves[i];
    if (m.to != p.to || rules::kind_of(pos.sq[m.from]) != p.kind || (m.promo != 0 && m.promo != rules::QUEEN)) continue;
    if ((p.from_file >= 0 && rules::file_of(m.from) != p.from_file) ||
        (p.from_rank >= 0 && rules::rank_of(m.from) != p.from_rank))
      continue;
    squares += (squares.empty() ? "" : " and ") + rules::square_name(m.from);
    choices += (choices.empty() ? "" : " or ") + rules::move_to_san(pos, m);
  }
  return std::string(kKindNames[p.kind]) + "s on " + squares + " can go to " + rules::square_name(p.to) + "; write " +
         choices;
}

}  // namespace

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

PersonMove read_person_move(const Position& pos, std::string_view text, rules::Move* move, std::string* why) {
  text = trimmed(text);
  const std::string shown(text);
  if (is_coordinate_text(text)) {
    if (rules::parse_uci_move(pos, text, move)) return PersonMove::Accepted;
    const int from = rules::parse_square(text.substr(0, 2)), to = rules::parse_square(text.substr(2, 2));
    const int piece = pos.sq[from];
    if (piece == 0 || rules::colour_of(piece) != pos.side) {
      *why = "Illegal move " + shown + ": no " + colour_name(pos.side) + " piece stands on " + rules::square_name(from);
    } else if (rules::kind_of(piece) == rules::KING && (to == from + 2 || to + 2 == from) &&
               rules::rank_of(from) == rules::rank_of(to)) {
      *why = "Illegal move " + shown + ": " + castling_problem(pos, to > from);
    } else {
      *why = "Illegal move " + shown + ": " + move_problem(pos, rules::kind_of(piece), from, to, -1, -1);
    }
    return PersonMove::Illegal;
  }
  switch (rules::parse_san(pos, text, move)) {
    case rules::SanResult::Ok: return PersonMove::Accepted;
    case rules::SanResult::Malformed: return PersonMove::NotAMove;
    case rules::SanResult::Ambiguous:
      if (algebraic_parts(text).to < 0) return PersonMove::NotAMove;
      *why = "Ambiguous move " + shown + ": " + ambiguity(pos, algebraic_parts(text));
      return PersonMove::Ambiguous;
    case rules::SanResult::Illegal: break;
  }
  std::string_view bare = text;
  while (!bare.empty() && std::strchr("+#!?", bare.back()) != nullptr) bare.remove_suffix(1);
  if (bare == "O-O" || bare == "0-0" || bare == "O-O-O" || bare == "0-0-0") {
    *why = "Illegal move " + shown + ": " + castling_problem(pos, bare.size() == 3);
    return PersonMove::Illegal;
  }
  const AlgebraicParts p = algebraic_parts(text);
  if (p.to < 0) {
    *why = "Illegal move " + shown + ": it is no move of this position";
    return PersonMove::Illegal;
  }
  const int last_rank = pos.side == 0 ? 7 : 0;
  if (p.kind == rules::PAWN && p.to >= 0 && rules::rank_of(p.to) != last_rank && bare.size() > 2 &&
      std::strchr("NBRQ", bare.back()) != nullptr) {
    *why = "Illegal move " + shown + ": a pawn promotes only on the last rank";
    return PersonMove::Illegal;
  }
  // A pawn that does not capture stays on its file.
  const int from_file = p.kind == rules::PAWN && p.from_file < 0 ? rules::file_of(p.to) : p.from_file;
  *why = "Illegal move " + shown + ": " + move_problem(pos, p.kind, -1, p.to, from_file, p.from_rank);
  return PersonMove::Illegal;
}

namespace {

bool is_file_letter(char c) { return c >= 'a' && c <= 'h'; }
bool is_rank_digit(char c) { return c >= '1' && c <= '8'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// "e2-e4", "E2xD3", "e7:e8=q" as the plain coordinates "e2e4", "e2d3",
// "e7e8q"; "" when the text is not such a move.
std::string plain_coordinates(std::string_view t) {
  std::string s;
  for (const char c : t) s += lower(c);
  if (s.size() >= 5 && std::strchr("-x:", s[2]) != nullptr) s.erase(2, 1);
  if (s.size() == 6 && s[4] == '=') s.erase(4, 1);
  const bool squares = s.size() >= 4 && is_file_letter(s[0]) && is_rank_digit(s[1]) && is_file_letter(s[2]) &&
                       is_rank_digit(s[3]);
  if (!squares || (s.size() == 5 && std::strchr("qrbn", s[4]) == nullptr) || s.size() > 5) return "";
  return s;
}

// The readings of a typed move text, the likeliest first.
std::vector<std::string> readings(std::string_view t) {
  std::vector<std::string> r{std::string(t)};
  if (t.empty()) return r;
  const std::string coordinates = plain_coordinates(t);
  if (!coordinates.empty() && coordinates != t) r.push_back(coordinates);
  std::string rest(t.substr(1));
  const char first = t.front();
  if (std::strchr("kqrnb", first) != nullptr && rest.size() >= 2) r.push_back(upper(first) + rest);
  const bool capital_file = first >= 'A' && first <= 'H' && (first != 'B' || (!rest.empty() && is_rank_digit(rest[0])));
  if (capital_file) r.push_back(lower(first) + rest);
  if (t == "oo" || t == "OO") r.push_back("O-O");
  if (t == "ooo" || t == "OOO") r.push_back("O-O-O");
  if (first == 'o' || first == 'O') {
    std::string castling(t);
    for (char& c : castling) c = c == 'o' ? 'O' : c;
    r.push_back(castling);
  }
  return r;
}

}  // namespace

PersonMove read_typed_move(const Position& pos, std::string_view text, rules::Move* move, std::string* why) {
  text = trimmed(text);
  PersonMove first_move_result = PersonMove::NotAMove;
  std::string first_why;
  for (const std::string& reading : readings(text)) {
    std::string reason;
    const PersonMove result = read_person_move(pos, reading, move, &reason);
    if (result == PersonMove::Accepted) return result;
    if (result != PersonMove::NotAMove && first_move_result == PersonMove::NotAMove) {
      first_move_result = result;
      first_why = reason;
    }
  }
  if (first_move_result != PersonMove::NotAMove) *why = first_why;
  return first_move_result;
}

}  // namespace tamsin
