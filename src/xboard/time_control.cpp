// Parsing of the GUI's clock commands and the limits of the next search.
#include "xboard/time_control.h"

#include "io/number_text.h"
#include "xboard/words.h"

namespace tamsin::xboard {

bool parse_thousandths(std::string_view text, int64_t* out) {
  const size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
  if (whole.empty() && fraction.empty()) return false;
  int64_t w = 0;
  if (!whole.empty() && (!parse_whole_number(whole, &w) || w < 0 || whole[0] == '+' || whole[0] == '-')) return false;
  int64_t thousandths = 0;
  int64_t scale = 100;
  for (const char c : fraction) {
    if (c < '0' || c > '9') return false;
    thousandths += (c - '0') * scale;
    scale /= 10;
  }
  *out = (w < WHOLE_NUMBER_LIMIT ? w : WHOLE_NUMBER_LIMIT) * 1000 + thousandths;
  return true;
}

bool TimeControl::set_level(std::string_view args) {
  Words w(args);
  const std::string_view mps = w.next(), base = w.next(), inc = w.next();
  if (inc.empty() || !w.next().empty()) return false;
  int64_t moves = 0, minutes = 0, seconds = 0, increment = 0;
  if (!parse_whole_number(mps, &moves) || moves < 0 || moves > 100000) return false;
  const size_t colon = base.find(':');
  if (colon == std::string_view::npos) {
    if (!parse_whole_number(base, &minutes) || minutes < 0) return false;
  } else if (!parse_whole_number(base.substr(0, colon), &minutes) || minutes < 0 ||
             !parse_whole_number(base.substr(colon + 1), &seconds) || seconds < 0 || base[colon + 1] == '-') {
    return false;
  }
  if (!parse_thousandths(inc, &increment)) return false;
  moves_per_control_ = static_cast<int>(moves);
  base_ms_ = (minutes < WHOLE_NUMBER_LIMIT / 60000 ? minutes * 60000 : WHOLE_NUMBER_LIMIT) + (seconds < WHOLE_NUMBER_LIMIT ? seconds : 0) * 1000;
  increment_ms_ = increment;
  move_time_ms_ = 0;
  engine_clock_ms_ = opponent_clock_ms_ = base_ms_;
  return true;
}

bool TimeControl::set_move_time(std::string_view args) {
  int64_t ms = 0;
  if (!parse_thousandths(trim(args), &ms)) return false;
  move_time_ms_ = ms;
  return true;
}

bool TimeControl::set_depth(std::string_view args) {
  int64_t d = 0;
  if (!parse_whole_number(trim(args), &d) || d < 0) return false;
  depth_ = d > 1000 ? 1000 : static_cast<int>(d);
  return true;
}

bool TimeControl::set_engine_clock(std::string_view args) {
  int64_t cs = 0;
  if (!parse_whole_number(trim(args), &cs)) return false;
  // A clock past the flag, or one too large to be a clock, leaves no time.
  engine_clock_ms_ = cs > 0 && cs < WHOLE_NUMBER_LIMIT / 10 ? cs * 10 : 0;
  return true;
}

bool TimeControl::set_opponent_clock(std::string_view args) {
  int64_t cs = 0;
  if (!parse_whole_number(trim(args), &cs)) return false;
  opponent_clock_ms_ = cs < WHOLE_NUMBER_LIMIT / 10 ? cs * 10 : WHOLE_NUMBER_LIMIT;
  return true;
}

void TimeControl::new_game() {
  engine_clock_ms_ = opponent_clock_ms_ = base_ms_;
  depth_ = 0;
}

void TimeControl::spend(int64_t ms, int engine_moves) {
  if (move_time_ms_ > 0) return;
  engine_clock_ms_ += increment_ms_ - ms;
  if (moves_per_control_ > 0 && engine_moves > 0 && engine_moves % moves_per_control_ == 0) engine_clock_ms_ += base_ms_;
}

engine::Limits TimeControl::limits(int engine_moves) const {
  engine::Limits l;
  l.depth = depth_;
  if (move_time_ms_ > 0) {
    l.move_time_ms = move_time_ms_;
    return l;
  }
  // The clock can run below zero between the GUI's "time" lines: the engine
  // then moves at once.
  l.time_left_ms = engine_clock_ms_ > 0 ? engine_clock_ms_ : 0;
  l.increment_ms = increment_ms_;
  if (moves_per_control_ > 0) l.moves_to_go = moves_per_control_ - engine_moves % moves_per_control_;
  return l;
}

}  // namespace tamsin::xboard
