#include "core/fen.h"

#include <cstring>

#include "core/board.h"

namespace tamsin {

namespace {

// Piece codes of the lower-case FEN letters, for each side.
int engine_code_of(char lower) {
  switch (lower) {
    case 'r': return E_ROOK;
    case 'n': return E_KNIGHT;
    case 'b': return E_BISHOP;
    case 'q': return E_QUEEN;
    case 'k': return E_KING;
    case 'p': return E_PAWN;
    default: return 0;
  }
}

int opp_code_of(char lower) {
  switch (lower) {
    case 'r': return O_ROOK;
    case 'n': return O_KNIGHT;
    case 'b': return O_BISHOP;
    case 'q': return O_QUEEN;
    case 'k': return O_KING;
    case 'p': return O_PAWN;
    default: return 0;
  }
}

char letter_of(int code) {
  switch (code) {
    case E_ROOK: case O_ROOK: return 'r';
    case E_KNIGHT: case O_KNIGHT: return 'n';
    case E_BISHOP: case O_BISHOP: return 'b';
    case E_QUEEN: case O_QUEEN: return 'q';
    case E_KING: case O_KING: return 'k';
    case E_PAWN: case O_PAWN: return 'p';
    default: return '?';
  }
}

char to_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char to_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

int real_square(int file, int rank) { return 10 * (rank + 1) + file; }
int to_internal(int real, int colour) { return colour == BLACK ? 119 - real : real; }

bool fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// Splits the text at runs of spaces; returns max_fields + 1 when there are more.
int split_fields(const char* text, std::string fields[], int max_fields) {
  int n = 0;
  const char* p = text;
  while (*p) {
    while (*p == ' ') ++p;
    if (!*p) break;
    const char* start = p;
    while (*p && *p != ' ') ++p;
    if (n == max_fields) return max_fields + 1;
    fields[n++].assign(start, static_cast<size_t>(p - start));
  }
  return n;
}

bool is_counter(const std::string& s) {
  if (s.empty() || s.size() > 6) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

bool Board::set_position_from_fen(const char* fen, int colour, std::string* error) {
  if (colour != WHITE && colour != BLACK) return fail(error, "engine colour must be 1 (white) or 2 (black)");
  if (fen == nullptr) return fail(error, "no FEN text");

  std::string fields[6];
  const int nfields = split_fields(fen, fields, 6);
  if (nfields == 0) return fail(error, "empty FEN");
  if (nfields > 6) return fail(error, "more than six FEN fields");

  // Placement, read into real squares (white's view: a1 = 21).
  int cells[BOARD_CELLS] = {};  // 0 empty; otherwise 'P', 'p', ... letters
  int rank = 8, file = 1, ranks_seen = 1;
  int white_count = 0, black_count = 0, white_kings = 0, black_kings = 0;
  for (char c : fields[0]) {
    if (c == '/') {
      if (file != 9) return fail(error, "rank " + std::to_string(rank) + " does not have 8 squares");
      if (++ranks_seen > 8) return fail(error, "more than 8 ranks");
      --rank;
      file = 1;
      continue;
    }
    if (c >= '1' && c <= '8') {
      file += c - '0';
      if (file > 9) return fail(error, "rank " + std::to_string(rank) + " has more than 8 squares");
      continue;
    }
    const char lower = to_lower(c);
    if (engine_code_of(lower) == 0) return fail(error, std::string("unknown character '") + c + "' in the placement");
    if (file > 8) return fail(error, "rank " + std::to_string(rank) + " has more than 8 squares");
    const bool white = c != lower;
    if (lower == 'p' && (rank == 1 || rank == 8)) return fail(error, "pawn on rank " + std::to_string(rank));
    if (lower == 'k') (white ? white_kings : black_kings)++;
    (white ? white_count : black_count)++;
    cells[real_square(file, rank)] = c;
    ++file;
  }
  if (file != 9) return fail(error, "rank " + std::to_string(rank) + " does not have 8 squares");
  if (ranks_seen != 8) return fail(error, "the placement has " + std::to_string(ranks_seen) + " ranks, not 8");
  if (white_kings != 1) return fail(error, "White must have exactly one king");
  if (black_kings != 1) return fail(error, "Black must have exactly one king");
  if (white_count > 16) return fail(error, "White has more than 16 pieces");
  if (black_count > 16) return fail(error, "Black has more than 16 pieces");

  if (nfields > 1 && fields[1] != "w" && fields[1] != "b")
    return fail(error, "side to move must be 'w' or 'b', not '" + fields[1] + "'");

  int rights = 0;
  if (nfields > 2 && fields[2] != "-") {
    const std::string& f = fields[2];
    for (char c : f) {
      if (std::strchr("KQkq", c) == nullptr || f.find(c) != f.rfind(c))
        return fail(error, "bad castling field '" + f + "'");
    }
    const char king = colour == WHITE ? 'K' : 'k';
    const char queen = colour == WHITE ? 'Q' : 'q';
    if (f.find(king) != std::string::npos) rights |= CASTLE_KING_SIDE_BIT;
    if (f.find(queen) != std::string::npos) rights |= CASTLE_QUEEN_SIDE_BIT;
  }

  if (nfields > 3 && fields[3] != "-") {
    const std::string& f = fields[3];
    if (f.size() != 2 || f[0] < 'a' || f[0] > 'h' || (f[1] != '3' && f[1] != '6'))
      return fail(error, "bad en-passant field '" + f + "'");
  }
  if (nfields > 4 && !is_counter(fields[4])) return fail(error, "bad half-move counter '" + fields[4] + "'");
  if (nfields > 5 && !is_counter(fields[5])) return fail(error, "bad move number '" + fields[5] + "'");

  // Valid: only now touch the program state.
  engine_colour = colour;
  setup_position();  // off-board cells, cells 129 and 131, value tables
  for (int r = 1; r <= 8; ++r) {
    for (int f = 1; f <= 8; ++f) {
      const int real = real_square(f, r);
      const int c = cells[real];
      int code = EMPTY;
      if (c != 0) {
        const char ch = static_cast<char>(c);
        const bool white = ch != to_lower(ch);
        const bool engine_piece = white == (colour == WHITE);
        code = engine_piece ? engine_code_of(to_lower(ch)) : opp_code_of(to_lower(ch));
      }
      board[to_internal(real, colour)] = code;
    }
  }
  castle_rights = rights;
  build_piece_lists();
  compute_keys();
  return true;
}

std::string Board::position_to_fen(int engine_to_move) const {
  const int colour = engine_colour == BLACK ? BLACK : WHITE;
  std::string fen;
  for (int r = 8; r >= 1; --r) {
    int empty = 0;
    for (int f = 1; f <= 8; ++f) {
      const int code = board[to_internal(real_square(f, r), colour)];
      if (!is_engine_piece(code) && !is_opp_piece(code)) {
        ++empty;
        continue;
      }
      if (empty) fen += static_cast<char>('0' + empty);
      empty = 0;
      const bool white = is_engine_piece(code) == (colour == WHITE);
      const char l = letter_of(code);
      fen += white ? to_upper(l) : l;
    }
    if (empty) fen += static_cast<char>('0' + empty);
    if (r > 1) fen += '/';
  }
  const bool white_to_move = (engine_to_move != 0) == (colour == WHITE);
  fen += white_to_move ? " w " : " b ";

  // Castling letters, White's first. Home squares in real coordinates.
  auto at_home = [&](bool white, bool king_side) {
    const int rank = white ? 1 : 8;
    const bool engine_side = white == (colour == WHITE);
    const int king = engine_side ? E_KING : O_KING;
    const int rook = engine_side ? E_ROOK : O_ROOK;
    return board[to_internal(real_square(5, rank), colour)] == king &&
           board[to_internal(real_square(king_side ? 8 : 1, rank), colour)] == rook;
  };
  auto has_right = [&](bool white, bool king_side) {
    if (!at_home(white, king_side)) return false;
    const bool engine_side = white == (colour == WHITE);
    if (!engine_side) return true;
    return (castle_rights & (king_side ? CASTLE_KING_SIDE_BIT : CASTLE_QUEEN_SIDE_BIT)) != 0;
  };
  std::string castling;
  if (has_right(true, true)) castling += 'K';
  if (has_right(true, false)) castling += 'Q';
  if (has_right(false, true)) castling += 'k';
  if (has_right(false, false)) castling += 'q';
  fen += castling.empty() ? "-" : castling;
  fen += " - 0 ";
  fen += std::to_string(move_number > 0 ? move_number : 1);
  return fen;
}

}  // namespace tamsin
