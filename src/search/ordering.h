// Move ordering: the picker over a ply's block, one killer a ply, the quiet
// history shared by both sides and the triangular principal-variation table.
#pragma once
#include <cstdint>

#include "movegen/movelist.h"

namespace tamsin {

constexpr int PV_ROWS = 63;
constexpr int PV_COLS = 65;
constexpr int HISTORY_LIMIT = 16384;  // an entry above this halves the table
constexpr int TAKEN_SCORE = -32768;   // score of a slot the picker has handed out

extern int32_t history_bonus[64];
extern int32_t killer_from[MAX_PLY];
extern int32_t killer_to[MAX_PLY];
extern int32_t pv_from[PV_ROWS][PV_COLS];
extern int32_t pv_to[PV_ROWS][PV_COLS];
extern int32_t pv_limit;

// history_bonus[d] = d*d up to d = 15, 256 from 16 on.
void init_history_bonus();

// Slot of the best remaining move in slots b..e (inclusive), the lowest slot
// among equal scores; the slot is marked taken. -1 when nothing is left.
// Writes a sentinel into slot e + 1.
int pick_move(int b, int e);

void record_pv(int from, int to);
void halve_history();
void clear_history_table();

// Raises history[from][to] by the bonus of remaining depth d and halves the
// whole table when that entry passes the limit.
inline void reward_history(int from, int to, int d) {
  int32_t& h = history[from * 256 + to];
  h += history_bonus[d < 0 ? 0 : (d > 63 ? 63 : d)];
  if (h > HISTORY_LIMIT) halve_history();
}

}  // namespace tamsin
