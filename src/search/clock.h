// The engine's clock: its settings, the limits for one move, and the time
// check the input poll makes from inside the search.
#pragma once
#include <cstdint>
#include <climits>

namespace tamsin {

// Milliseconds of a steady clock.
int64_t clock_ms();

// Turns the clock settings into time_target, time_soft_limit and
// time_hard_limit; at a conventional control it adds a new period to
// time_left when move_number starts one.
// Worker::allocate_time().

// --- The flag guard ---
//
// Once the engine has been told its clock, no move may take longer than
// that clock minus a reserve. The reserve covers what the engine cannot see
// from inside its search: the gap between two polls (under 2 ms in games),
// the search unwinding after the stop and the move line being written
// (under 0.5 ms), the pipe, the scheduler of a loaded machine (time slices
// of a few ms) and the other side's reading of the line. 30 ms covers these
// several times over, while a clock of 0.05 s still leaves 20 ms to search.
//
// A front end with its own clock (UCI, xboard 2) sets move_overhead_ms, gives
// the clock with set_engine_clock() (or time_left, clock_given = 1 and
// allocate_time()) before think(), reports its input as described below, and
// runs account_time() from its poll or stops its search at move_deadline().
constexpr int32_t CLOCK_RESERVE_MS = 30;

// Below this many milliseconds of usable clock (clock minus reserve) the
// time check reads the clock at every poll and accounts every millisecond;
// above it the check reads the clock on every 16th poll and accounts in
// steps of more than 100 ms, which cannot overrun a clock of a second or more.
constexpr int32_t FINE_TIME_CHECK_BELOW_MS = 1000;

// Milliseconds a front end adds to the reserve for its protocol's own
// latency (UCI's Move Overhead). 0 for the console and the xboard subset.
// Clock::move_overhead_ms.

// 1 once the engine knows its clock: a "time" line set it (set_engine_clock),
// or a "level" with a base of whole minutes. Without it (a console game with
// no level) the guard is off and the time check runs as it always has.
// Clock::clock_given.

// Sets time_left to a clock the front end was told (seconds), marks the
// clock as given and reallocates the limits.
// Worker::set_engine_clock(double seconds).

// When the engine's clock started is when the line that started it (the
// opponent's move, "go") arrived, not when the engine read it: a line can
// wait unread while the engine writes its files or searches between polls.
// Front ends report what they know:
// - input_unwatched_from_now(): the engine stops looking at its input (it has
//   written its move, or starts a game); a line found waiting later may have
//   come at any moment from now on.
// - input_seen_empty(): the engine looked and no line was waiting.
// - mark_clock_start(line_was_waiting): a line was just read; whether it was
//   waiting before the read began. A line that was not waiting (the read
//   blocked) arrived now; one that was arrived after the engine last saw its
//   input empty, and counts from the moment it stopped watching when it has
//   not looked since. The last mark is where the next move's clock starts.
// Worker::input_unwatched_from_now().
// Worker::input_seen_empty().
// Worker::mark_clock_start(bool line_was_waiting).

// Starts the engine's clock for one move, at the last mark (cleared here), or
// now when there is none: sets the deadline (start + clock - reserve -
// move_overhead_ms, or none without a given clock) and whether the time
// check is the fine one. think() calls it when it thinks on its own time; a
// front end calls it when a ponder search becomes the real search.
// Worker::start_move_clock().

// The deadline start_move_clock set, in clock_ms() time; the largest int64_t
// when there is none.
// Worker::move_deadline().

// Raised by 16 at every time check; the coarse check reads the clock only
// when it wraps to 0, on one call in 16. Only its value modulo 256 matters.
// Clock::poll_counter.

// The time check while the engine thinks on its own time, run from the
// input poll: accounts the time since clock_mark into elapsed (above the
// fine-check budget only on every 16th call and in steps of more than
// 100 ms), and sets stop_search to 1 when elapsed passes time_hard_limit or
// twice time_target, or when the clock reaches the move's deadline.
// Worker::account_time().

constexpr int64_t NO_CLOCK_MARK = INT64_MIN;
constexpr int64_t NO_MOVE_DEADLINE = INT64_MAX;

// The clock of one worker: the settings, the limits of the move being
// searched and the marks of when its clock started. The routines above are
// members of Worker (search/worker.h), which also reads the game's move
// number and the book's state.
struct Clock {
  // Settings and limits, in seconds unless stated.
  double time_left = 0.0;
  int32_t time_increment = 0;
  int32_t increment_mode = 1;
  int32_t moves_per_control = 60;
  int32_t minutes_per_control = 5;
  double time_target = 0.0;
  double time_soft_limit = 0.0;
  double time_hard_limit = 0.0;
  double elapsed = 0.0;
  int64_t clock_mark = 0;  // milliseconds

  int32_t pondering = 0;          // 1 while thinking on the opponent's time
  int32_t pondering_enabled = 1;  // "hard" 1, "easy" 0
  // Deepest iteration number think may start (50 in play; the benchmark and
  // tests lower it for fixed-depth searches).
  int32_t think_depth_cap = 50;

  // The time plan of a protocol front end's search, in seconds: the target
  // before any scaling, or 0 without a plan (the console, the old subset, a
  // fixed time a move), when the limits above stay as allocate_time() or the
  // front end set them. Worker::scale_time_plan(scale) sets time_soft_limit
  // (no new iteration after it) and time_target (the search stops inside an
  // iteration at twice it) from planned_target times `scale`, neither above
  // time_hard_limit. Only with a plan.
  double planned_target = 0.0;
  // Nonzero: a lone legal root move is searched like any other (analysis,
  // which wants its score and line); zero: it is played at once.
  int32_t search_lone_move = 0;

  int32_t move_overhead_ms = 0;
  int32_t clock_given = 0;
  uint8_t poll_counter = 0;

  int64_t clock_start_mark = NO_CLOCK_MARK;  // when the last input line arrived
  int64_t unwatched_since = NO_CLOCK_MARK;   // the engine has not looked at its input since
  int64_t move_deadline_ms = NO_MOVE_DEADLINE;
  bool fine_time_check = false;
};

}  // namespace tamsin
