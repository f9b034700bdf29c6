#include "engine/board_link.h"

#include <string>
#include <vector>

#include "core/board.h"
#include "core/castle.h"
#include "core/notation.h"
#include "core/position_history.h"

namespace tamsin {

namespace {

constexpr int kEngineCodes[7] = {EMPTY, E_PAWN, E_KNIGHT, E_BISHOP, E_ROOK, E_QUEEN, E_KING};
constexpr int kOppCodes[7] = {EMPTY, O_PAWN, O_KNIGHT, O_BISHOP, O_ROOK, O_QUEEN, O_KING};

int rules_colour(int colour) { return colour == BLACK ? 1 : 0; }

// The rules piece of an engine code, the engine playing rules colour `side`.
int rules_piece(int code, int side) {
  for (int kind = rules::PAWN; kind <= rules::KING; ++kind) {
    if (code == kEngineCodes[kind]) return rules::make_piece(side, kind);
    if (code == kOppCodes[kind]) return rules::make_piece(side ^ 1, kind);
  }
  return 0;
}

// The engine's castling rights bits of the rules' rights for `side`.
int engine_rights(int castling, int side) {
  const int king = side == 0 ? rules::WHITE_KING_SIDE : rules::BLACK_KING_SIDE;
  const int queen = side == 0 ? rules::WHITE_QUEEN_SIDE : rules::BLACK_QUEEN_SIDE;
  return ((castling & king) ? CASTLE_KING_SIDE_BIT : 0) | ((castling & queen) ? CASTLE_QUEEN_SIDE_BIT : 0);
}

// The king's squares of a castling code, either side's, on the engine's board.
const CastleSquares* castle_of(int code) {
  if (is_engine_castle_code(code)) return &engine_castle(code);
  if (is_opp_castle_code(code)) return &opp_castle(code);
  return nullptr;
}

}  // namespace

int rules_square(int cell, int colour) {
  const int real = colour == BLACK ? 119 - cell : cell;
  const int file = real % 10 - 1, rank = real / 10 - 2;
  if (real < 21 || real > 98 || file < 0 || file > 7) return -1;
  return rules::square_of(file, rank);
}

int engine_cell(int sq, int colour) {
  const int real = 10 * (rules::rank_of(sq) + 2) + rules::file_of(sq) + 1;
  return colour == BLACK ? 119 - real : real;
}

bool load_engine_board(const rules::Position& pos, int colour) {
  const int side = colour < 0 ? pos.side : colour;
  int pieces[2] = {0, 0};
  for (const int8_t p : pos.sq)
    if (p != 0) ++pieces[rules::colour_of(p)];
  if (pieces[0] > 16 || pieces[1] > 16) return false;

  engine_colour = side == 0 ? WHITE : BLACK;
  setup_position();  // off-board cells, cells 129 and 131, value tables
  for (int sq = 0; sq < 64; ++sq) {
    const int p = pos.sq[sq];
    const int kind = rules::kind_of(p);
    board[engine_cell(sq, engine_colour)] = p == 0 ? EMPTY : rules::colour_of(p) == side ? kEngineCodes[kind] : kOppCodes[kind];
  }
  castle_rights = engine_rights(pos.castling, side);
  // The opponent's en-passant capture needs the square the engine's pawn
  // passed over; the engine's own has no place on its board.
  en_passant_square = pos.side != side && pos.ep >= 0 ? engine_cell(pos.ep, engine_colour) : 0;
  build_piece_lists();
  compute_keys();
  return true;
}

rules::Position engine_board_position(bool engine_to_move) {
  const int colour = engine_colour == BLACK ? BLACK : WHITE;
  const int side = rules_colour(colour);
  rules::Position pos;
  for (int sq = 0; sq < 64; ++sq) pos.sq[sq] = static_cast<int8_t>(rules_piece(board[engine_cell(sq, colour)], side));
  pos.side = engine_to_move ? side : side ^ 1;
  // A right needs the king and the rook at home, and for the engine its
  // castle_rights bit too.
  const auto has_right = [&](int who, bool king_side) {
    const int rank = who == 0 ? 0 : 7;
    if (pos.sq[rules::square_of(4, rank)] != rules::make_piece(who, rules::KING)) return false;
    if (pos.sq[rules::square_of(king_side ? 7 : 0, rank)] != rules::make_piece(who, rules::ROOK)) return false;
    return who != side || (castle_rights & (king_side ? CASTLE_KING_SIDE_BIT : CASTLE_QUEEN_SIDE_BIT)) != 0;
  };
  pos.castling = (has_right(0, true) ? rules::WHITE_KING_SIDE : 0) | (has_right(0, false) ? rules::WHITE_QUEEN_SIDE : 0) |
                 (has_right(1, true) ? rules::BLACK_KING_SIDE : 0) | (has_right(1, false) ? rules::BLACK_QUEEN_SIDE : 0);
  const int ep = en_passant_square;
  if (!engine_to_move && ep >= 41 && ep <= 48 && board[ep] == EMPTY && board[ep + 10] == E_PAWN)
    pos.ep = rules_square(ep, colour);
  pos.halfmove = 0;
  pos.fullmove = move_number > 0 ? move_number : 1;
  return pos;
}

bool engine_move_to_rules(const rules::Position& pos, int from, int to, rules::Move* out) {
  rules::Move m;
  if (const CastleSquares* c = castle_of(from)) {
    from = c->king_from;
    to = c->king_to;
  }
  const int source = rules_square(from, engine_colour), target = rules_square(to, engine_colour);
  if (source < 0 || target < 0) return false;
  m.from = static_cast<uint8_t>(source);
  m.to = static_cast<uint8_t>(target);
  const bool last_rank = rules::rank_of(target) == 0 || rules::rank_of(target) == 7;
  if (rules::kind_of(pos.sq[source]) == rules::PAWN && last_rank) m.promo = rules::QUEEN;
  if (!rules::is_legal(pos, m)) return false;
  *out = m;
  return true;
}

bool set_position_from_fen(const char* fen, int colour, std::string* error) {
  if (colour != WHITE && colour != BLACK) {
    if (error) *error = "engine colour must be 1 (white) or 2 (black)";
    return false;
  }
  if (fen == nullptr) {
    if (error) *error = "no FEN text";
    return false;
  }
  rules::Position pos;
  if (!rules::parse_fen(fen, &pos, error, rules::FenCheck::KingMayBeTaken)) return false;
  if (!load_engine_board(pos, rules_colour(colour))) {
    if (error) *error = "a side has more than 16 pieces";
    return false;
  }
  return true;
}

std::string position_to_fen(int engine_to_move) { return rules::to_fen(engine_board_position(engine_to_move != 0)); }

namespace engine::detail {

bool load_game_for_search(const rules::Position& start, const std::vector<rules::Move>& moves) {
  // Positions 0..n of the game; only the last `halfmove` plies can repeat.
  std::vector<rules::Position> line;
  line.reserve(moves.size() + 1);
  line.push_back(start);
  for (const rules::Move& m : moves) {
    rules::Position next = line.back();
    rules::make_move(next, m);
    line.push_back(next);
  }
  const rules::Position& root = line.back();
  const int n = static_cast<int>(moves.size());
  const int reversible = root.halfmove < n ? root.halfmove : n;
  clear_position_history();
  // The positions after the root side's own moves: the history the console
  // keeps (one entry after each engine move) compares against them.
  for (int i = n - reversible; i < n; ++i) {
    if (line[i].side == root.side) continue;
    // Loaded from the root side's view; the key text holds the pieces only.
    if (!load_engine_board(line[i], root.side)) return false;
    record_position();
  }
  return load_engine_board(root);
}

}  // namespace engine::detail

}  // namespace tamsin
