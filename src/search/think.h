// The think driver: root move list, book, iterative deepening, and the clock.
#pragma once
#include <cstdint>

#include "search/clock.h"

namespace tamsin {

extern int32_t pondering;          // 1 while thinking on the opponent's time
extern int32_t pondering_enabled;  // "hard" 1, "easy" 0

// Deepest iteration number think may start (50 in play; the benchmark and
// tests lower it for fixed-depth searches).
extern int32_t think_depth_cap;

// Nonzero: a lone legal root move is searched like any other (analysis,
// which wants its score and line); zero: it is played at once.
extern int32_t search_lone_move;

// Called after each completed iteration, once its line is printed, with the
// printed depth and the score; the principal variation is in pv_from[1] /
// pv_to[1]. nullptr (the console) calls nothing.
using IterationHook = void (*)(int depth, int score);
extern IterationHook iteration_hook;

// Called once the root list (slots 128..end, legal moves only) is built:
// returns the end of the list after moving the moves to keep to its front.
// nullptr (the console) keeps every move.
using RootFilter = int (*)(int end);
extern RootFilter root_filter;

// Called in place of the own books' probe when installed (a .bin book at the
// console): on a book move of the root list sets chosen_from/chosen_to and
// returns true. nullptr probes the own books.
using BookProbe = bool (*)();
extern BookProbe book_probe;

void think();

}  // namespace tamsin
