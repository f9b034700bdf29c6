#include "search/ordering.h"

#include <climits>

namespace tamsin {

void Worker::init_history_bonus() {
  for (int d = 0; d < 64; ++d) history_bonus[d] = d < 16 ? d * d : 256;
}

int Worker::pick_move(int b, int e) {
  // The first slot of the highest score above -16384 wins. The scan keeps the
  // best so far with conditional moves rather than branches (which of the
  // slots is better is hard to predict). The slot past the end is left
  // holding the largest score, as the block's sentinel.
  move_score[e + 1] = INT32_MAX;
  int best = -16384;
  int chosen = -1;
  for (int i = b; i <= e; ++i) {
    const int v = move_score[i];
    const bool better = v > best;
    best = better ? v : best;
    chosen = better ? i : chosen;
  }
  if (chosen >= 0) move_score[chosen] = TAKEN_SCORE;
  return chosen;
}

void Worker::record_pv(int from, int to) {
  const int q = ply;
  pv_from[q][0] = from;
  pv_to[q][0] = to;
  if (q + 1 >= PV_ROWS) return;
  int n = pv_limit - q;
  if (n > PV_COLS - 1) n = PV_COLS - 1;
  for (int k = 0; k < n; ++k) {
    pv_from[q][k + 1] = pv_from[q + 1][k];
    pv_to[q][k + 1] = pv_to[q + 1][k];
  }
}

void Worker::halve_history() {
  for (int f = 0; f <= 132; ++f)
    for (int t = 0; t <= 132; ++t) history[f * 256 + t] /= 2;
}

void Worker::clear_history_table() {
  for (int f = 0; f <= 132; ++f)
    for (int t = 0; t <= 132; ++t) history[f * 256 + t] = 0;
}

}  // namespace tamsin
