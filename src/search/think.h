// The think driver: root move list, book, iterative deepening, and the clock.
#pragma once
#include <cstdint>

#include "search/clock.h"
#include "search/worker.h"

namespace tamsin {

// Worker::think(), with the worker's hooks (SearchHooks, search/worker.h):
// hooks.iteration after each completed iteration, once its line is printed,
// with the printed depth and the score (the principal variation is in
// pv_from[1] / pv_to[1]); hooks.root_filter once the root list (slots
// 128..end, legal moves only) is built, returning the end of the list after
// moving the moves to keep to its front; hooks.book_probe, when set, in
// place of the own books' probe. The clock's pondering, pondering_enabled,
// think_depth_cap and search_lone_move (search/clock.h) steer it.


}  // namespace tamsin
