// The think driver: root move list, book, iterative deepening, and the clock.
#pragma once
#include <cstdint>

namespace tamsin {

// Clock settings and limits, in seconds unless stated.
extern double time_left;
extern int32_t time_increment;
extern int32_t increment_mode;
extern int32_t moves_per_control;
extern int32_t minutes_per_control;
extern double time_target;
extern double time_soft_limit;
extern double time_hard_limit;
extern double elapsed;
extern int64_t clock_mark;  // milliseconds

extern int32_t pondering;          // 1 while thinking on the opponent's time
extern int32_t pondering_enabled;  // "hard" 1, "easy" 0

// Deepest iteration number think may start (50 in play; the benchmark and
// tests lower it for fixed-depth searches).
extern int32_t think_depth_cap;

// Milliseconds of a steady clock.
int64_t clock_ms();

void allocate_time();
void think();

}  // namespace tamsin
