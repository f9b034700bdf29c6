#include "movegen/replies.h"

#include <initializer_list>

#include "core/board.h"
#include "core/notation.h"
#include "movegen/generate.h"
#include "movegen/movelist.h"

namespace tamsin {

void list_replies() {
  build_piece_lists();
  generate_opp_moves();
  reply_count = 0;
  const int start = block_start(ply);
  for (int i = start; i <= opp_move_end && reply_count < BLOCK_SIZE; ++i) {
    reply_from[reply_count] = move_from[i];
    reply_to[reply_count] = move_to[i];
    ++reply_count;
  }
  auto add_code = [](int code) {
    reply_from[reply_count] = code;
    reply_to[reply_count] = code;
    ++reply_count;
  };
  // En-passant captures of the pawn the engine has just stepped two squares.
  const int ep = en_passant_square;
  if (ep >= 41 && ep <= 48 && board[ep] == EMPTY && board[ep + 10] == E_PAWN) {
    for (const int from : {ep + 9, ep + 11}) {
      if (board[from] == O_PAWN) {
        reply_from[reply_count] = from;
        reply_to[reply_count] = ep;
        ++reply_count;
      }
    }
  }
  // Castling from the board alone: the opponent has no rights flags and no
  // attack test.
  if (board[95] == O_KING) {
    if (board[98] == O_ROOK && board[96] == EMPTY && board[97] == EMPTY) add_code(OPP_CASTLE_BLACK_KING);
    if (board[91] == O_ROOK && board[92] == EMPTY && board[93] == EMPTY && board[94] == EMPTY)
      add_code(OPP_CASTLE_BLACK_QUEEN);
  } else if (board[94] == O_KING) {
    if (board[98] == O_ROOK && board[95] == EMPTY && board[96] == EMPTY && board[97] == EMPTY)
      add_code(OPP_CASTLE_WHITE_QUEEN);
    if (board[91] == O_ROOK && board[92] == EMPTY && board[93] == EMPTY) add_code(OPP_CASTLE_WHITE_KING);
  }
}

int is_listed_reply() {
  for (int i = 0; i < reply_count; ++i) {
    if (reply_from[i] == input_from && reply_to[i] == input_to) return 1;
  }
  return 0;
}

}  // namespace tamsin
