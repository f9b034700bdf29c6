// The time check and the flag guard: how finely the check accounts time for
// each clock, and the move's deadline from the last input line.
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>

#include "engine/game_worker.h"
#include "search/clock.h"
#include "search/search_state.h"
#include "search/think.h"

namespace tamsin {
namespace {

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class Clock : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_left_ = time_left;
    saved_given_ = clock_given;
    saved_mode_ = increment_mode;
    stop_search = 0;
    move_overhead_ms = 0;
    increment_mode = 1;
  }
  void TearDown() override {
    time_left = saved_left_;
    clock_given = saved_given_;
    increment_mode = saved_mode_;
    move_overhead_ms = 0;
    stop_search = 0;
    input_seen_empty();
    start_move_clock();  // leaves no deadline behind for the next test
  }

  // Starts a move on a clock of `seconds` (given or not), with limits that
  // only the case's own numbers can reach.
  static void start(bool given, double seconds, double hard, double target) {
    time_left = seconds;
    clock_given = given ? 1 : 0;
    start_move_clock();
    clock_mark = clock_ms();
    time_hard_limit = hard;
    time_target = target;
    elapsed = 0.0;
    stop_search = 0;
  }

  double saved_left_ = 0;
  int32_t saved_given_ = 0, saved_mode_ = 1;
};

TEST_F(Clock, AccountsCoarselyWithRoomAndFinelyNearTheFlag) {
  struct Case {
    const char* what;
    bool given;
    double clock, hard, target;
    int since_mark_ms;  // how long ago clock_mark was set
    uint8_t counter;    // poll_counter before the check
    bool accounted;     // elapsed took in the time since the mark
    bool stops;
  };
  const Case cases[] = {
      {"no clock: every 16th check, after 100 ms", false, 0.0, 10, 10, 150, 0, true, false},
      {"no clock: the 15 checks between read nothing", false, 0.0, 10, 10, 150, 16, false, false},
      {"no clock: 50 ms are below the step", false, 0.0, 10, 10, 50, 0, false, false},
      {"no clock: limits of 0 stop at the first step", false, 0.0, 0, 0, 150, 0, true, true},
      {"ten seconds: as without a clock", true, 10.0, 10, 10, 150, 0, true, false},
      {"ten seconds: 50 ms are below the step", true, 10.0, 10, 10, 50, 0, false, false},
      {"ten seconds: the checks between read nothing", true, 10.0, 0, 0, 150, 16, false, false},
      {"half a second: every check counts every ms", true, 0.5, 10, 10, 50, 16, true, false},
      {"half a second: the hard limit itself stops", true, 0.5, 0.03, 10, 50, 16, true, true},
      {"half a second: twice the target stops", true, 0.5, 10, 0.02, 50, 16, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.given, c.clock, c.hard, c.target);
    clock_mark = clock_ms() - c.since_mark_ms;
    poll_counter = c.counter;
    account_time();
    if (c.accounted) {
      EXPECT_GE(elapsed, c.since_mark_ms / 1000.0);
      EXPECT_LT(elapsed, c.since_mark_ms / 1000.0 + 0.5);
    } else {
      EXPECT_EQ(elapsed, 0.0);
    }
    EXPECT_EQ(stop_search, c.stops ? 1 : 0);
    EXPECT_EQ(poll_counter, static_cast<uint8_t>(c.counter + 16));
  }
}

TEST_F(Clock, DeadlineStartsWhenTheLineArrived) {
  // The engine stops watching its input at t0 (it wrote its move); 50 ms
  // later it reads a line. The line counts from t0 when it was already
  // waiting and the engine had not looked since, else from the read.
  struct Case {
    const char* what;
    bool looked_since;  // a poll found no line waiting after t0
    bool waiting;       // the line was there before the read began
    bool from_t0;
  };
  const Case cases[] = {
      {"waiting, unseen since the move: from the move", false, true, true},
      {"the read blocked: from the read", false, false, false},
      {"waiting, but a poll saw none after the move: from the read", true, true, false},
  };
  const int reserve = CLOCK_RESERVE_MS;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int64_t t0 = clock_ms();
    input_unwatched_from_now();
    sleep_ms(50);
    if (c.looked_since) input_seen_empty();
    const int64_t read_at = clock_ms();
    mark_clock_start(c.waiting);
    start(true, 1.0, 100, 100);
    const int64_t from = c.from_t0 ? t0 : read_at;
    EXPECT_GE(move_deadline(), from + 1000 - reserve);
    EXPECT_LT(move_deadline(), from + 1000 - reserve + 40);
  }
  // A mark is used once: the next start counts from its own moment.
  const int64_t now = clock_ms();
  start(true, 1.0, 100, 100);
  EXPECT_GE(move_deadline(), now + 1000 - reserve);
  EXPECT_LT(move_deadline(), now + 1000 - reserve + 40);
}

TEST_F(Clock, DeadlineIsTheGivenClockLessReserveAndOverhead) {
  struct Case {
    const char* what;
    bool given;
    double clock;
    int overhead_ms;
    int64_t usable_ms;  // deadline minus start; -1: no deadline
  };
  const Case cases[] = {
      {"no clock given", false, 5.0, 0, -1},
      {"no clock given, nothing on it", false, 0.0, 0, -1},
      {"five seconds", true, 5.0, 0, 5000 - CLOCK_RESERVE_MS},
      {"five seconds with 100 ms overhead", true, 5.0, 100, 4900 - CLOCK_RESERVE_MS},
      {"50 ms", true, 0.05, 0, 50 - CLOCK_RESERVE_MS},
      {"an empty clock", true, 0.0, 0, -CLOCK_RESERVE_MS},
      {"a clock below zero", true, -5.0, 0, -5000 - CLOCK_RESERVE_MS},
      {"a clock beyond any game", true, 1e13, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    move_overhead_ms = c.overhead_ms;
    const int64_t before = clock_ms();
    start(c.given, c.clock, 100, 100);
    const int64_t after = clock_ms();
    if (c.usable_ms == -1) {
      EXPECT_EQ(move_deadline(), std::numeric_limits<int64_t>::max());
    } else {
      EXPECT_GE(move_deadline(), before + c.usable_ms);
      EXPECT_LE(move_deadline(), after + c.usable_ms);
    }
  }
}

TEST_F(Clock, TheCheckStopsAtTheDeadline) {
  // Limits far away: only the deadline can stop. A clock of 40 ms leaves
  // 10 ms after the reserve; 400 ms leave hundreds to spare.
  struct Case {
    const char* what;
    double clock;
    int sleep_ms;
    bool stops;
  };
  const Case cases[] = {
      {"40 ms, 15 ms later", 0.040, 15, true},
      {"400 ms, at once", 0.400, 0, false},
      {"an empty clock, at once", 0.0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(true, c.clock, 100, 100);
    sleep_ms(c.sleep_ms);
    account_time();
    EXPECT_EQ(stop_search, c.stops ? 1 : 0);
  }
}

TEST_F(Clock, NoGivenClockMeansNoStopButTheLimits) {
  // An old mark and an empty clock stop nothing while no clock was given.
  input_unwatched_from_now();
  sleep_ms(20);
  mark_clock_start(true);
  start(false, 0.0, 100, 100);
  for (int i = 0; i < 256; ++i) account_time();
  EXPECT_EQ(stop_search, 0);
  EXPECT_EQ(elapsed, 0.0);
}

TEST_F(Clock, SetEngineClockGivesTheClockAndReallocates) {
  clock_given = 0;
  set_engine_clock(12.0);
  EXPECT_EQ(clock_given, 1);
  EXPECT_DOUBLE_EQ(time_left, 12.0);
  EXPECT_DOUBLE_EQ(time_hard_limit, 3.0);
}

}  // namespace
}  // namespace tamsin
