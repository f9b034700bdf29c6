#include "movegen/movelist.h"

namespace tamsin {

int32_t move_from[MOVE_STORE_SIZE + 1];
int32_t move_to[MOVE_STORE_SIZE + 1];
int32_t move_score[MOVE_STORE_SIZE + 1];
int32_t move_end;
int32_t opp_move_end;
int32_t gen_from;
int32_t gen_to;
int32_t capture_order[32 * 32];
int32_t history[133 * 256];
int32_t square_mark[BOARD_CELLS];
int32_t opp_in_check_flag;
int32_t in_check_flag;

void init_capture_order() {
  // Kind index: pawn, knight, bishop, rook, queen, king.
  static constexpr int kEngineCode[6] = {E_PAWN, E_KNIGHT, E_BISHOP, E_ROOK, E_QUEEN, E_KING};
  static constexpr int kOppCode[6] = {O_PAWN, O_KNIGHT, O_BISHOP, O_ROOK, O_QUEEN, O_KING};
  static constexpr int kAttackerTerm[6] = {1000, 800, 600, 400, 200, 100};
  for (int& v : capture_order) v = 0;
  for (int a = 0; a < 6; ++a) {
    for (int v = 0; v < 6; ++v) {
      const int score = v == 5 ? 29000 : 22000 + 1200 * v + kAttackerTerm[a];
      capture_order[kEngineCode[a] * 32 + kOppCode[v]] = score;
      capture_order[kOppCode[a] * 32 + kEngineCode[v]] = score;
    }
  }
}

void add_engine_capture() {
  const int victim = board[gen_to];
  if (is_opp_piece(victim)) append_move(move_end, gen_from, gen_to, capture_order[board[gen_from] * 32 + victim]);
}

void add_opp_capture() {
  const int victim = board[gen_to];
  if (is_engine_piece(victim)) append_move(opp_move_end, gen_from, gen_to, capture_order[board[gen_from] * 32 + victim]);
}

}  // namespace tamsin
