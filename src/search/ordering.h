// Move ordering: the picker over a ply's block, one killer a ply, the quiet
// history shared by both sides and the triangular principal-variation table.
#pragma once
#include <cstdint>

#include "movegen/movelist.h"
#include "search/worker.h"

namespace tamsin {

// The routines are members of Worker (search/worker.h):
// - init_history_bonus(): history_bonus[d] = d*d up to d = 15, 256 from 16 on.
// - pick_move(b, e): the slot of the best remaining move in slots b..e
//   (inclusive), the lowest slot among equal scores; the slot is marked
//   taken. -1 when nothing is left. Writes a sentinel into slot e + 1.
// - record_pv(from, to), halve_history(), clear_history_table().

// Raises history[from][to] by the bonus of remaining depth d and halves the
// whole table when that entry passes the limit.
inline void Worker::reward_history(int from, int to, int d) {
  int32_t& h = history[from * 256 + to];
  h += history_bonus[d < 0 ? 0 : (d > 63 ? 63 : d)];
  if (h > HISTORY_LIMIT) halve_history();
}

}  // namespace tamsin
