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

void think();

}  // namespace tamsin
