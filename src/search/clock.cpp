// The engine's clock: time allocation, the move's deadline and the time check.
#include "search/clock.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "book/book.h"
#include "core/board.h"
#include "search/search_state.h"
#include "search/think.h"
#include "search/time_plan.h"
#include "search/worker.h"

namespace tamsin {

int64_t clock_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Worker::allocate_time() {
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

void Worker::scale_time_plan(double scale) {
  const double target = planned_target * scale;
  time_soft_limit = std::min(target * NEW_ITERATION_SHARE, time_hard_limit);
  time_target = std::min(target * STOP_INSIDE_SHARE / 2, time_hard_limit);
}

void Worker::set_engine_clock(double seconds) {
  time_left = seconds;
  clock_given = 1;
  allocate_time();
}

void Worker::input_unwatched_from_now() { unwatched_since = clock_ms(); }

void Worker::input_seen_empty() { unwatched_since = NO_CLOCK_MARK; }

void Worker::mark_clock_start(bool line_was_waiting) {
  clock_start_mark = line_was_waiting && unwatched_since != NO_CLOCK_MARK ? unwatched_since : clock_ms();
}

void Worker::start_move_clock() {
  const int64_t start = clock_start_mark != NO_CLOCK_MARK ? clock_start_mark : clock_ms();
  clock_start_mark = NO_CLOCK_MARK;
  if (clock_given == 0) {
    move_deadline_ms = NO_MOVE_DEADLINE;
    fine_time_check = false;
    return;
  }
  // In floating point first: a "time" line may give any int.
  const double usable = time_left * 1000.0 - CLOCK_RESERVE_MS - move_overhead_ms;
  fine_time_check = usable < FINE_TIME_CHECK_BELOW_MS;
  if (!(usable < 1e15)) {
    move_deadline_ms = NO_MOVE_DEADLINE;  // no clock anyone can run down
  } else {
    move_deadline_ms = start + static_cast<int64_t>(usable > -1e15 ? usable : -1e15);
  }
}

int64_t Worker::move_deadline() const { return move_deadline_ms; }

void Worker::account_time() {
  if (fine_time_check) {
    // A nearly empty clock: every millisecond counts, so the check sees them
    // all and stops at the hard limit itself, not up to 100 ms past it.
    const int64_t now = clock_ms();
    if (now >= clock_mark) elapsed += static_cast<double>(now - clock_mark) / 1000.0;
    clock_mark = now;
    if (elapsed > time_hard_limit || elapsed > 2 * time_target || now >= move_deadline_ms) stop_search = 1;
  } else if (poll_counter == 0) {
    const int64_t now = clock_ms();
    if (now < clock_mark) {
      clock_mark = now;
    } else if (now - clock_mark > 100) {
      elapsed += static_cast<double>(now - clock_mark) / 1000.0;
      clock_mark = now;
      if (elapsed > time_hard_limit || elapsed > 2 * time_target) stop_search = 1;
    }
    if (now >= move_deadline_ms) stop_search = 1;
  }
  poll_counter = static_cast<uint8_t>(poll_counter + 16);
}

}  // namespace tamsin
