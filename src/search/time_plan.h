// The protocol front ends' time plan: a clock turned into a target and a hard
// limit for one move, and the target's scale from what the search has seen.
// Pure functions over plain values; no engine state is read or written.
#pragma once
#include <cstdint>

namespace tamsin {

// The side to move's clock as a front end was told it.
struct ClockState {
  int64_t time_left_ms = 0;
  int64_t increment_ms = 0;
  int moves_to_go = 0;      // moves to the next control, this one included; 0 = the whole game
  int64_t overhead_ms = 0;  // the front end's latency a move (UCI's Move Overhead)
  int moves_played = 0;     // the engine's moves so far in this game
};

// Milliseconds from the start of the engine's clock for this move.
struct MoveTime {
  int64_t target_ms = 0;  // what the move should take on average
  int64_t hard_ms = 0;    // no search runs past this
};

// Moves assumed left in a game without moves to go: a game is expected to
// last long, and a little less with every move played, never below a floor
// that keeps a long endgame from starving.
constexpr int EXPECTED_MOVES_AT_START = 36;
constexpr int EXPECTED_MOVES_FLOOR = 18;

// A control's last move keeps this much of the clock back (besides the flag
// guard's own reserve): enough for the next period's first move to be read.
constexpr int64_t PERIOD_END_RESERVE_MS = 50;

// Without moves to go, every move leaves a floor on the clock beyond the
// overhead and the flag guard's reserve: five increments, but never more
// than half the clock. Spending about an increment a move, the clock would
// otherwise settle near an increment's worth (less than a second at
// 10 s + 0.1 s), where a pause of the machine outside the search takes the
// flag; with the floor it settles some eight increments up, and a pause as
// long as the floor after the longest search still leaves a move on time.
// Sudden death (no increment) has no floor: its clock only shrinks.
constexpr int64_t FLOOR_INCREMENTS = 5;
constexpr int64_t FLOOR_CLOCK_DIVISOR = 2;

// The target spreads the clock, less the overhead of the moves still to
// come, and the increments those moves bring, over the moves left (given,
// or expected), and never counts on an increment before it has come; the
// hard limit lets one move take a few targets, but no more than a share of
// the clock (all of it but the reserve on a control's last move) beyond the
// target, and never the clock less the overhead and the flag guard's
// reserve. Without moves to go, neither spends the floor, and the target is
// at most a quarter of the clock above it. Both are at least 1 ms.
MoveTime allocate_move_time(const ClockState& clock);

// What one completed iteration showed.
struct IterationFacts {
  bool best_changed = false;  // its best move differs from the previous iteration's
  int score_drop = 0;         // the previous iteration's score less this one's
  double best_share = 0.0;    // share of the iteration's nodes spent under the best move
  int legal_moves = 0;        // at the root
};

// The scale on the target after each iteration of one search: up while the
// best move keeps changing (the trace of changes fades by half an iteration)
// or the score drops, down while one move takes nearly all the search and
// has stayed best for three iterations, and down for a reply with only a couple of moves to pick
// from. Kept between MIN_SCALE and MAX_SCALE.
class TimeTrend {
 public:
  static constexpr double MIN_SCALE = 0.35;
  static constexpr double MAX_SCALE = 2.5;
  double after_iteration(const IterationFacts& facts);

 private:
  double instability_ = 0.0;
  int stable_iterations_ = 0;
};

// A search with a time plan starts no new iteration once this share of the
// scaled target has gone (the next iteration costs about as much again as
// all before it), and stops inside one at a few times the scaled target.
constexpr double NEW_ITERATION_SHARE = 0.7;
constexpr double STOP_INSIDE_SHARE = 2.5;

}  // namespace tamsin
