#include "movegen/movelist.h"

namespace tamsin {

int32_t move_from[MOVE_STORE_SIZE + 1];
int32_t move_to[MOVE_STORE_SIZE + 1];
int32_t move_score[MOVE_STORE_SIZE + 1];
int32_t move_end;
int32_t opp_move_end;
int32_t gen_from;
int32_t gen_to;
int32_t history[133 * 256];
int32_t square_mark[BOARD_CELLS];
int32_t opp_in_check_flag;
int32_t in_check_flag;

void add_engine_capture() {
  const int victim = board[gen_to];
  if (is_opp_piece(victim)) append_move(move_end, gen_from, gen_to, capture_order[board[gen_from] * 32 + victim]);
}

void add_opp_capture() {
  const int victim = board[gen_to];
  if (is_engine_piece(victim)) append_move(opp_move_end, gen_from, gen_to, capture_order[board[gen_from] * 32 + victim]);
}

}  // namespace tamsin
