#include "movegen/movelist.h"

namespace tamsin {


void MoveGen::add_engine_capture() {
  const int victim = board[gen_to];
  if (is_opp_piece(victim)) append_move(move_end, gen_from, gen_to, capture_order[board[gen_from] * 32 + victim]);
}

void MoveGen::add_opp_capture() {
  const int victim = board[gen_to];
  if (is_engine_piece(victim)) append_move(opp_move_end, gen_from, gen_to, capture_order[board[gen_from] * 32 + victim]);
}

}  // namespace tamsin
