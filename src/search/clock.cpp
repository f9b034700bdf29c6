#include <chrono>

#include "book/book.h"
#include "core/board.h"
#include "search/think.h"

namespace tamsin {

double time_left = 0.0;
int32_t time_increment = 0;
int32_t increment_mode = 1;
int32_t moves_per_control = 60;
int32_t minutes_per_control = 5;
double time_target;
double time_soft_limit;
double time_hard_limit;
double elapsed;
int64_t clock_mark;
int32_t pondering;
int32_t pondering_enabled = 1;
int32_t think_depth_cap = 50;

int64_t clock_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void allocate_time() {
  double base;
  if (increment_mode == 1) {
    base = time_left * 0.03125;
  } else {
    const int n = move_number;
    // A control of 0 moves cannot come from "level" (which turns 0 into 120);
    // treat it as one move so the remainder stays defined. Any other count,
    // a negative one from "level -5 ..." included, goes into the formula as
    // it is (the division is in floating point and cannot trap).
    const int m = moves_per_control != 0 ? moves_per_control : 1;
    if (n > 1 && (n - 1) % m == 0) time_left += minutes_per_control * 60.0;
    // In floating point: "level 2147483647 ..." must not overflow the sum.
    base = time_left / (static_cast<double>(m) - (n - 1) % m + 1);
  }
  if (book_tries != 0) base *= 1.75;
  time_target = base * 2;
  if (time_left < 16) time_target /= 2;
  if (time_left < 8) time_target /= 2;
  time_hard_limit = time_left * 0.25;
  time_soft_limit = time_target * 0.3333334;
  if (time_soft_limit > time_hard_limit) time_soft_limit = time_hard_limit;
  if (time_target > time_hard_limit) time_target = time_hard_limit;
}

}  // namespace tamsin
