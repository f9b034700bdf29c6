#include "core/castle.h"

#include "core/board.h"

namespace tamsin {

void move_engine_piece(int from, int to) {
  for (int i = 0; i < engine_list_end; ++i) {
    if (engine_piece_list[i] == from) {
      engine_piece_list[i] = to;
      break;
    }
  }
  if (from == engine_king_sq) engine_king_sq = to;
}

void make_castle(int code) {
  if (!is_engine_castle_code(code)) return;
  const CastleSquares& m = engine_castle(code);
  move_engine_piece(m.king_from, m.king_to);
  move_engine_piece(m.rook_from, m.rook_to);
  board[m.king_from] = EMPTY;
  board[m.rook_from] = EMPTY;
  board[m.king_to] = E_KING;
  board[m.rook_to] = E_ROOK;
}

void unmake_castle(int code) {
  if (!is_engine_castle_code(code)) return;
  const CastleSquares& m = engine_castle(code);
  move_engine_piece(m.king_to, m.king_from);
  move_engine_piece(m.rook_to, m.rook_from);
  board[m.king_to] = EMPTY;
  board[m.rook_to] = EMPTY;
  board[m.king_from] = E_KING;
  board[m.rook_from] = E_ROOK;
}

}  // namespace tamsin
