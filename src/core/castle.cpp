#include "core/castle.h"

#include "core/board.h"

namespace tamsin {

void Board::move_engine_piece(int from, int to) {
  for (int i = 0; i < engine_list_end; ++i) {
    if (engine_piece_list[i] == from) {
      engine_piece_list[i] = to;
      break;
    }
  }
  if (from == engine_king_sq) engine_king_sq = to;
}

// The king and the rook of a castling, each from its first square to its
// second: forwards for the move, backwards to take it back.
void Board::shift_castling_pieces(int king_from, int king_to, int rook_from, int rook_to) {
  move_engine_piece(king_from, king_to);
  move_engine_piece(rook_from, rook_to);
  board[king_from] = EMPTY;
  board[rook_from] = EMPTY;
  board[king_to] = E_KING;
  board[rook_to] = E_ROOK;
}

void Board::make_castle(int code) {
  if (!is_engine_castle_code(code)) return;
  const CastleSquares& m = engine_castle(code);
  shift_castling_pieces(m.king_from, m.king_to, m.rook_from, m.rook_to);
}

void Board::unmake_castle(int code) {
  if (!is_engine_castle_code(code)) return;
  const CastleSquares& m = engine_castle(code);
  shift_castling_pieces(m.king_to, m.king_from, m.rook_to, m.rook_from);
}

}  // namespace tamsin
