// The protocol front ends' time plan: the allocation of a clock to one move
// and the scale the search puts on its target after each iteration.
#include "search/time_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "search/clock.h"

namespace tamsin {
namespace {

ClockState clock_of(int64_t left, int64_t inc, int to_go, int64_t overhead, int played) {
  ClockState c;
  c.time_left_ms = left;
  c.increment_ms = inc;
  c.moves_to_go = to_go;
  c.overhead_ms = overhead;
  c.moves_played = played;
  return c;
}

// Whatever the clock, the plan is at least a millisecond, the target is
// within the hard limit and the hard limit leaves the flag guard's reserve.
void expect_sound(const ClockState& c, const MoveTime& t) {
  const int64_t usable = std::max<int64_t>(1, c.time_left_ms - c.overhead_ms - CLOCK_RESERVE_MS);
  EXPECT_GE(t.target_ms, 1);
  EXPECT_LE(t.target_ms, t.hard_ms);
  EXPECT_LE(t.hard_ms, usable);
}

TEST(TimePlan, AllocationTable) {
  constexpr int64_t kBig = int64_t{1} << 50;
  const struct {
    const char* what;
    ClockState clock;
    int64_t target_min, target_max, hard_min, hard_max;
  } cases[] = {
      // Twice and more what a move took under the old rules (152 ms on average).
      {"10 s + 0.1 s, first move", clock_of(10000, 100, 0, 30, 0), 300, 400, 1000, 2000},
      {"10 s + 0.1 s, 1.5 s left late in the game", clock_of(1500, 100, 0, 30, 60), 120, 170, 350, 450},
      {"5 min, no increment", clock_of(300000, 0, 0, 30, 10), 7000, 9500, 25000, 40000},
      {"40 moves in 20 s, 40 to go", clock_of(20000, 0, 40, 30, 0), 430, 500, 1700, 2000},
      {"40 moves in 20 s, 10 to go, 4 s left", clock_of(4000, 0, 10, 30, 30), 330, 400, 1300, 1600},
      // The period's last move spends all but a small reserve.
      {"last move of a period", clock_of(1500, 0, 1, 30, 39), 1300, 1400, 1300, 1400},
      {"two moves to go", clock_of(1500, 0, 2, 30, 38), 650, 720, 650, 1060},
      // The increment comes after the move: none of it is spent before it
      // arrives, and half the clock stays as the floor.
      {"increment larger than the clock", clock_of(500, 2000, 0, 30, 5), 40, 50, 55, 70},
      // Near the floor (five increments, at most half the clock) a move
      // plans a quarter of the clock above it, and no move spends the floor.
      {"10 s + 0.1 s, 0.8 s left", clock_of(800, 100, 0, 30, 80), 80, 90, 180, 210},
      {"10 s + 0.1 s, 0.6 s left", clock_of(600, 100, 0, 30, 80), 55, 65, 140, 160},
      {"60 s + 0.6 s, 5 s left", clock_of(5000, 600, 0, 30, 60), 600, 620, 1300, 1400},
      {"5 min + 3 s, 20 s left", clock_of(20000, 3000, 0, 30, 60), 2450, 2500, 5400, 5600},
      {"0.1 s + 0.1 s", clock_of(100, 100, 0, 30, 0), 1, 1, 1, 1},
      {"1 s + 5 s", clock_of(1000, 5000, 0, 30, 0), 100, 110, 130, 150},
      // Sudden death keeps no floor: the clock only shrinks.
      {"1 min, no increment, 2 s left", clock_of(2000, 0, 0, 30, 60), 75, 85, 300, 330},
      {"clock inside the reserve", clock_of(40, 100, 0, 30, 5), 1, 1, 1, 1},
      {"no clock left", clock_of(0, 0, 0, 0, 0), 1, 1, 1, 1},
      {"negative clock", clock_of(-500, -100, -3, -7, -2), 1, 1, 1, 1},
      {"huge clock and increment, huge moves to go", clock_of(kBig, kBig, std::numeric_limits<int>::max(), 0, 0),
       kBig / 1000, kBig, kBig / 1000, kBig},
      {"huge clock and increment, no moves to go", clock_of(kBig, kBig, 0, 0, 0), kBig / 10, kBig / 8, kBig / 10,
       kBig / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const MoveTime t = allocate_move_time(c.clock);
    expect_sound(c.clock, t);
    EXPECT_GE(t.target_ms, c.target_min);
    EXPECT_LE(t.target_ms, c.target_max);
    EXPECT_GE(t.hard_ms, c.hard_min);
    EXPECT_LE(t.hard_ms, c.hard_max);
  }
}

// More clock never means less time for the move; more moves to go or a
// later move of a long game never means more.
TEST(TimePlan, AllocationIsMonotone) {
  for (const int to_go : {0, 1, 2, 5, 40}) {
    MoveTime last{};
    for (int64_t left = 0; left <= 60000; left += 250) {
      const ClockState c = clock_of(left, 100, to_go, 30, 20);
      const MoveTime t = allocate_move_time(c);
      expect_sound(c, t);
      EXPECT_GE(t.target_ms, last.target_ms) << left << " ms, " << to_go << " to go";
      EXPECT_GE(t.hard_ms, last.hard_ms) << left << " ms, " << to_go << " to go";
      last = t;
    }
  }
  MoveTime last = allocate_move_time(clock_of(20000, 0, 1, 30, 0));
  for (int to_go = 2; to_go <= 120; ++to_go) {
    const MoveTime t = allocate_move_time(clock_of(20000, 0, to_go, 30, 0));
    EXPECT_LE(t.target_ms, last.target_ms) << to_go;
    last = t;
  }
  last = allocate_move_time(clock_of(10000, 100, 0, 30, 0));
  for (int played = 1; played <= 300; ++played) {
    const MoveTime t = allocate_move_time(clock_of(10000, 100, 0, 30, played));
    EXPECT_GE(t.target_ms, last.target_ms) << played;
    last = t;
  }
}

// Without moves to go, no move's hard limit reaches into the floor: five
// increments, or half the clock when that is less, stay on it beyond the
// overhead and the flag guard's reserve, whatever the clock.
TEST(TimePlan, HardLimitLeavesTheFloor) {
  for (const int64_t inc : {int64_t{0}, int64_t{10}, int64_t{100}, int64_t{600}, int64_t{3000}, int64_t{20000}}) {
    for (int64_t left = 0; left <= 40000; left += 37) {
      const ClockState c = clock_of(left, inc, 0, 30, 40);
      const MoveTime t = allocate_move_time(c);
      expect_sound(c, t);
      const int64_t floor = std::min(5 * inc, left / 2);
      if (t.hard_ms > 1) {
        EXPECT_GE(left - 30 - CLOCK_RESERVE_MS - t.hard_ms, floor) << left << " ms + " << inc;
      }
    }
  }
}

// A game that spends its target on every move, the increment coming back
// after each: at increment controls its clock settles some eight increments
// up, well clear of a pause of the machine, and under an eighth of the base.
TEST(TimePlan, ClockSettlesAboveTheFloor) {
  const struct {
    const char* what;
    int64_t base, inc;
    int64_t settled_min, settled_max;
  } cases[] = {
      {"10 s + 0.1 s", 10000, 100, 800, 1200},
      {"1 min + 0.6 s", 60000, 600, 4500, 6000},
      {"5 min + 3 s", 300000, 3000, 22000, 30000},
      {"2 s + 1 s", 2000, 1000, 7000, 9500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int64_t left = c.base;
    int64_t lowest_late = std::numeric_limits<int64_t>::max();
    for (int played = 0; played < 300; ++played) {
      left += c.inc - allocate_move_time(clock_of(left, c.inc, 0, 30, played)).target_ms;
      if (played >= 200) lowest_late = std::min(lowest_late, left);
    }
    EXPECT_GE(lowest_late, c.settled_min);
    EXPECT_LE(left, c.settled_max);
  }
}

IterationFacts facts(bool changed, int drop, double share, int legal = 30) {
  IterationFacts f;
  f.best_changed = changed;
  f.score_drop = drop;
  f.best_share = share;
  f.legal_moves = legal;
  return f;
}

// Sequences of iterations and the scale after the last one.
TEST(TimePlan, TrendTable) {
  const struct {
    const char* what;
    std::vector<IterationFacts> iterations;
    double scale_min, scale_max;
  } cases[] = {
      {"a quiet search keeps the target", {facts(false, 0, 0.4), facts(false, -10, 0.5), facts(false, 12, 0.3)}, 1.0, 1.0},
      {"a new best move", {facts(false, 0, 0.4), facts(true, 0, 0.4)}, 1.45, 1.55},
      {"a change fades", {facts(true, 0, 0.4), facts(false, 0, 0.4), facts(false, 0, 0.4), facts(false, 0, 0.4)},
       1.0, 1.1},
      {"a change every iteration", std::vector<IterationFacts>(8, facts(true, 0, 0.3)), 1.95, 2.0},
      {"the usual swing of the score is no drop", {facts(false, 20, 0.4)}, 1.0, 1.0},
      {"a score dropping a pawn", {facts(false, 100, 0.4)}, 1.35, 1.45},
      {"a score dropping a rook gets no more than two pawns", {facts(false, 500, 0.4)}, 1.75, 1.85},
      {"one move dominating a stable search",
       {facts(false, 0, 0.9), facts(false, 0, 0.9), facts(false, 0, 0.9)}, 0.55, 0.65},
      {"dominating, but not yet for three iterations", {facts(true, 0, 0.9), facts(false, 0, 0.9)}, 1.2, 1.3},
      {"dominating, just changed", {facts(false, 0, 0.9), facts(false, 0, 0.9), facts(true, 0, 0.9)}, 1.45, 1.55},
      {"two moves to choose from", {facts(false, 0, 0.5, 2)}, 0.45, 0.55},
      {"unstable, falling: capped", std::vector<IterationFacts>(6, facts(true, 300, 0.2)), 2.5, 2.5},
      {"dominating forced reply: floored", std::vector<IterationFacts>(4, facts(false, 0, 0.95, 2)), 0.35, 0.35},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TimeTrend trend;
    double scale = 0;
    for (const IterationFacts& f : c.iterations) scale = trend.after_iteration(f);
    EXPECT_GE(scale, c.scale_min);
    EXPECT_LE(scale, c.scale_max);
  }
}

}  // namespace
}  // namespace tamsin
