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
// Worker::swap_slots(int a, int b): exchanges two slots of the move store,
// material included.
// The root's hooks (SearchHooks, search/worker.h): hooks.root_move as
// root_search begins each root move (its slot; again for a re-search), and
// hooks.root_bound when the window fails: the score is then an upper bound
// (`lower` false: the first move failed low) or a lower bound (a move failed
// high past the window's top).
// The several lines (RootLine and the SearchPath's root_line_target,
// root_line_count and root_lines in search/search_state.h).
//
// Worker::root_one_ply_search().
// Worker::root_search(int alpha, int beta, RootChildSearch child, int first):
// searches the root list's slots first..move_end (first > 128 only for the
// lines after the first) in the window (alpha, beta); the best of them ends
// in slot `first`, its line in pv_from[1].
// Worker::search_root_lines(int best, int end, bool search_more): after the
// first line's search of an iteration (its score `best`, its line in
// pv_from[1]; the root list in slots 128..end): keeps it as line 1 and, when
// `search_more`, searches each further line with the full window. The first
// line's principal variation and killer stay as they were, and the lines'
// moves stand at the front of the root list, the first line's first. A stop
// keeps the lines completed before it.
// Worker::sort_moves(int first, int last).
// Worker::best_move_to_front(int last).
// Worker::save_pv_as_killers().
// Worker::learn_store_root(int score, int from, int to).

}  // namespace tamsin
