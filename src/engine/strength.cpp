// The strength setting, its levels, and the root moves a weak search overlooks.
#include "engine/strength.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/game_worker.h"
#include "core/board.h"
#include "io/number_text.h"
#include "movegen/movelist.h"
#include "search/root.h"

namespace tamsin::engine {

namespace {

// A level of the scale: between two rows the node budget goes geometrically
// and the overlooking linearly.
struct LevelRow {
  int elo;
  double nodes;
  int overlook_per_mille;
};
constexpr LevelRow kLevels[] = {
    {1000, 200, 380},      {1200, 500, 180},       {1400, 2100, 95},
    {1600, 6800, 45},      {1800, 25000, 20},     {2000, 3000000, 0},
};
static_assert(kLevels[0].elo == STRENGTH_MIN_ELO && std::size(kLevels) > 1 &&
              kLevels[std::size(kLevels) - 1].elo == STRENGTH_MAX_ELO);

// The setting and the generator are the process's, shared by whichever front
// end runs (one at a time), as the other engine settings are.
int strength_elo = STRENGTH_FULL;
uint64_t rng_state = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());

// splitmix64: small, fast and the same on every system.
uint64_t next_random() {
  uint64_t z = (rng_state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// True with a chance of per_mille / 1000.
bool chance(int per_mille) { return static_cast<int>(next_random() % 1000) < per_mille; }

}  // namespace

WeakPlay weak_play_at(int elo) {
  elo = std::clamp(elo, STRENGTH_MIN_ELO, STRENGTH_MAX_ELO);
  size_t i = 1;
  while (i + 1 < std::size(kLevels) && kLevels[i].elo < elo) ++i;
  const LevelRow& lo = kLevels[i - 1];
  const LevelRow& hi = kLevels[i];
  const double t = static_cast<double>(elo - lo.elo) / (hi.elo - lo.elo);
  WeakPlay play;
  play.node_budget = static_cast<int64_t>(std::lround(lo.nodes * std::pow(hi.nodes / lo.nodes, t)));
  play.overlook_per_mille =
      static_cast<int>(std::lround(lo.overlook_per_mille + t * (hi.overlook_per_mille - lo.overlook_per_mille)));
  return play;
}

int set_strength(int elo) {
  strength_elo = elo == STRENGTH_FULL ? STRENGTH_FULL : std::clamp(elo, STRENGTH_MIN_ELO, STRENGTH_MAX_ELO);
  return strength_elo;
}

int strength() { return strength_elo; }

bool read_strength_text(std::string_view text, int* elo) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text == "full") {
    *elo = STRENGTH_FULL;
    return true;
  }
  int64_t number = 0;
  if (!parse_whole_number(text, &number) || number < 0) return false;
  *elo = number == 0 ? STRENGTH_FULL : static_cast<int>(std::clamp<int64_t>(number, STRENGTH_MIN_ELO, STRENGTH_MAX_ELO));
  return true;
}

std::string strength_text(int elo) { return elo == STRENGTH_FULL ? "full" : std::to_string(elo); }

void set_strength_seed(uint64_t seed) { rng_state = seed; }

int WeakSearch::begin(const WeakPlay& play, int end) {
  play_ = play;
  iterations_ = 0;
  // Each move is looked at or not on its own draw; a capture is seen twice as
  // readily as a quiet move. The moves kept close up at the front.
  int kept = 127;
  for (int i = 128; i <= end; ++i) {
    const bool capture = move_from[i] <= 128 && board[move_to[i]] != EMPTY;
    if (chance(capture ? play.overlook_per_mille / 2 : play.overlook_per_mille)) continue;
    swap_slots(++kept, i);
  }
  // Every move overlooked: the first of the list (the best by the ordering) stays.
  return std::max(kept, 128);
}

}  // namespace tamsin::engine
