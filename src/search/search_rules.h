// Depth rules of the full-width search that depend on a few numbers only:
// the null move's reduction and material condition, and the reduction of
// late quiet moves.
#pragma once
#include <cstdint>

#include "core/board.h"
#include "movegen/movelist.h"
#include "movegen/side.h"
#include "search/worker.h"

namespace tamsin {

// Null-move reduction at remaining depth d: 3, one more when the static
// score clears the node's bound by 100, and d / 8 more from d = 5 on.
inline int null_move_reduction(int d, bool clears_bound) {
  const int x = d >= 5 ? d / 8 : 0;
  return (clears_bound ? 4 : 3) + x;
}

// Reduction of the quiet move picked as number `pick` (0 first, skipped
// moves counted): none below d = 2, in check, for the first pick or while
// the node's window is the root window; else 2 from d = 3 and pick 8 on, 1
// otherwise.
inline int late_move_reduction(int d, int pick, bool side_in_check, bool root_window) {
  if (d < 2 || side_in_check || pick == 0 || root_window) return 0;
  return d >= 3 && pick >= 8 ? 2 : 1;
}

// Material condition of the null move while `endgame_rules` is set: the side
// to move has a piece besides pawns and its king, and those pieces (each
// square once) are worth more than its own rook (material_value[9] for the
// engine, [18] for the opponent) or d is at most 9.
template <class S>
inline bool Worker::null_move_material_ok(int d) {
  if (!endgame_rules) return true;
  int count = 0, sum = 0;
  for_each_listed_square<S>(*this, [&](int s) {
    const int p = board[s];
    if (S::owns(p) && p != S::pawn && p != S::king) {
      ++count;
      sum += material_value[p];
    }
  });
  return count > 0 && (sum > material_value[S::rook] || d <= 9);
}

}  // namespace tamsin
