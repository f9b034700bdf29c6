// The protocol front ends' time plan: allocation and the target's scale.
#include "search/time_plan.h"

#include <algorithm>

#include "search/clock.h"

namespace tamsin {

namespace {

// One move may take this many targets when the search asks for it.
constexpr int64_t HARD_TARGETS = 4;
// ... and at most this many n-ths of the clock with n moves left.
constexpr double HARD_SHARE_MOVES = 5.0;
constexpr double HARD_SHARE_MAX = 0.75;
constexpr int MAX_MOVES_TO_GO = 100;
// Without moves to go, a move plans at most a quarter of the clock above
// the floor: the nearer the clock comes to the floor, the less a move takes,
// so the clock settles a few increments above it.
constexpr int64_t FLOOR_SPREAD_MOVES = 4;
// The best move usually takes a quarter to a half of an iteration's nodes
// (it alone is searched with an open window); seven tenths or more means
// the other moves are refuted at once.
constexpr double DOMINANT_SHARE = 0.7;

// FLOOR_INCREMENTS increments, at most 1 / FLOOR_CLOCK_DIVISOR of the clock,
// so that a clock of only a few increments can still be spent.
int64_t increment_floor(int64_t left, int64_t increment) {
  const int64_t bound = left / FLOOR_CLOCK_DIVISOR;
  // The lesser of the two, compared before multiplying: any increment is safe.
  return increment <= bound / FLOOR_INCREMENTS ? increment * FLOOR_INCREMENTS : bound;
}

}  // namespace

MoveTime allocate_move_time(const ClockState& clock) {
  const int64_t left = std::max<int64_t>(0, clock.time_left_ms);
  const int64_t increment = std::max<int64_t>(0, clock.increment_ms);
  const int64_t overhead = std::max<int64_t>(0, clock.overhead_ms);
  const bool period = clock.moves_to_go > 0;
  const int expected = std::max(EXPECTED_MOVES_FLOOR, EXPECTED_MOVES_AT_START - std::max(0, clock.moves_played) / 3);
  // Beyond a hundred moves to go, the plan is refreshed long before the
  // control anyway; the cap keeps the sums below far from overflow.
  const int moves = period ? std::min(clock.moves_to_go, MAX_MOVES_TO_GO) : expected;
  const int64_t reserve = period ? PERIOD_END_RESERVE_MS : 0;
  // The clock as the flag guard lets the engine spend it on this move.
  const int64_t usable = std::max<int64_t>(0, left - overhead - CLOCK_RESERVE_MS - reserve);
  const int64_t pool = std::max<int64_t>(0, left + increment * (moves - 1) - overhead * (moves + 1) - reserve);
  // What the move may spend and still leave the floor on the clock.
  const int64_t above_floor = period ? usable : std::max<int64_t>(0, usable - increment_floor(left, increment));
  MoveTime t;
  t.target_ms = std::min(pool / moves, usable);
  if (!period) t.target_ms = std::min(t.target_ms, above_floor / FLOOR_SPREAD_MOVES);
  const double share = moves <= 1 ? 1.0 : std::min(HARD_SHARE_MAX, HARD_SHARE_MOVES / moves);
  // A large increment may make the target more than the share: the target
  // stays (it is within the usable clock), only the stretch beyond it goes.
  const int64_t cap = std::max(t.target_ms, static_cast<int64_t>(share * static_cast<double>(usable)));
  t.hard_ms = std::max<int64_t>(1, std::min({HARD_TARGETS * t.target_ms, cap, above_floor}));
  t.target_ms = std::clamp<int64_t>(t.target_ms, 1, t.hard_ms);
  return t;
}

double TimeTrend::after_iteration(const IterationFacts& facts) {
  instability_ = instability_ * 0.5 + (facts.best_changed ? 1.0 : 0.0);
  stable_iterations_ = facts.best_changed ? 0 : stable_iterations_ + 1;
  // A change every iteration settles the trace at 2: twice the target.
  double scale = 1.0 + 0.5 * instability_;
  // A score falling by more than the usual swing between iterations: up to
  // 1.8 times the target for two pawns or more.
  if (facts.score_drop > 20) scale *= 1.0 + std::min(facts.score_drop, 200) / 250.0;
  if (facts.best_share >= DOMINANT_SHARE && stable_iterations_ >= 3) scale *= 0.6;
  if (facts.legal_moves <= 2) scale *= 0.5;
  return std::clamp(scale, MIN_SCALE, MAX_SCALE);
}

}  // namespace tamsin
