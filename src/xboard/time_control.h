// The clock settings a GUI gives with "level", "st", "sd", "time" and
// "otim", and the limits of the engine's next search drawn from them.
#pragma once
#include <cstdint>
#include <string_view>

#include "engine/engine.h"

namespace tamsin::xboard {

class TimeControl {
 public:
  // "level MPS BASE INC": BASE in minutes or minutes:seconds, INC in seconds
  // (decimals kept). False, and nothing changed, for a malformed line.
  bool set_level(std::string_view args);
  // "st N": N seconds (decimals kept) a move. N = 0 drops the fixed time.
  bool set_move_time(std::string_view args);
  // "sd N": search at most N plies (0: no depth limit).
  bool set_depth(std::string_view args);
  // "time N" / "otim N": a clock in centiseconds.
  bool set_engine_clock(std::string_view args);
  bool set_opponent_clock(std::string_view args);

  // "new": the clocks back to the level's base, no depth limit (the level
  // and the fixed time stay, as the GUI resends them anyway).
  void new_game();

  // The limits of a search by the engine when it has already made
  // `engine_moves` moves in this game: the clock left, the increment and the
  // moves to the next control (none for an increment or sudden-death level)
  // for the engine's own allocation, or the fixed time a move; the depth
  // limit on top of either.
  engine::Limits limits(int engine_moves) const;

  // The engine's clock after a move of its own that took `ms`, until the
  // GUI's next "time": the time spent, the increment, a new control reached
  // with the engine's `engine_moves`-th move.
  void spend(int64_t ms, int engine_moves);

  int64_t engine_clock_ms() const { return engine_clock_ms_; }

 private:
  int moves_per_control_ = 40;
  int64_t base_ms_ = 300000;
  int64_t increment_ms_ = 0;
  int64_t move_time_ms_ = 0;
  int depth_ = 0;
  int64_t engine_clock_ms_ = 300000;
  int64_t opponent_clock_ms_ = 300000;
};

// Reads a non-negative decimal number with an optional fraction ("12",
// "0.25", ".5") as thousandths, the whole text being the number. Saturates
// far above any clock. False for anything else.
bool parse_thousandths(std::string_view text, int64_t* out);

}  // namespace tamsin::xboard
