// The root of the search: one-ply scoring, the windowed root search, the
// root list's ordering and the learning store.
#pragma once
#include <cstdint>

#include "movegen/movelist.h"
#include "search/worker.h"

namespace tamsin {

// The root's child search (RootChildSearch in search/worker.h): the
// opponent's node in play; a test passes a scripted search to root_search to
// watch the windows, depths and re-searches that the root asks for.
// Worker::root_one_ply_search().
// Worker::root_search(int alpha, int beta, RootChildSearch child).
// Worker::sort_moves(int first, int last).
// Worker::best_move_to_front(int last).
// Worker::save_pv_as_killers().
// Worker::learn_store_root(int score, int from, int to).

}  // namespace tamsin
