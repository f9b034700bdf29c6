// Strength levels on one Elo-like scale: the setting every front end shares,
// what a level allows one search (a node budget, a share of root moves it
// overlooks), and the seeded choice of the moves a weak search overlooks.
// Full strength installs none of it: the search is then exactly the engine's.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tamsin::engine {

// The setting's value for full strength, and the scale's ends.
constexpr int STRENGTH_FULL = 0;
constexpr int STRENGTH_MIN_ELO = 1000;
constexpr int STRENGTH_MAX_ELO = 2000;

// What one search at a level may use.
struct WeakPlay {
  int64_t node_budget = 0;     // the search stops once past it (after its first real iteration)
  int overlook_per_mille = 0;  // chance of a quiet root move being left out; captures half of it
};

// The level of `elo`, clamped to the scale.
WeakPlay weak_play_at(int elo);

// The setting: STRENGTH_FULL, or a level within the scale (a value outside it
// is clamped to its nearer end). Returns the value set.
int set_strength(int elo);
int strength();  // STRENGTH_FULL or the level's Elo
inline bool strength_limited() { return strength() != STRENGTH_FULL; }

// Reads a strength as a person writes it: "full" (or 0) for full strength,
// or a whole number (clamped to the scale). False, *elo unchanged, otherwise.
bool read_strength_text(std::string_view text, int* elo);
// The setting in words: "full" or "1400".
std::string strength_text(int elo);

// The generator behind the overlooked moves: the same seed gives the same
// choices in the same searches. The process starts from a seed of the clock.
void set_strength_seed(uint64_t seed);

// One weak search, step by step: begin() when the root list is built (it
// leaves out the overlooked root moves, keeping at least one), iteration_done()
// after each completed iteration, and over_budget() from the search's poll.
class WeakSearch {
 public:
  // Drops overlooked moves from the root list slots 128..end of the move
  // store (board from the engine's side) and returns the list's new end.
  int begin(const WeakPlay& play, int end);
  void iteration_done() { ++iterations_; }
  // True once the node count is past the budget and an iteration that
  // searched replies (depth 2) is complete, so a mate in one is never cut off.
  bool over_budget(int64_t nodes) const { return iterations_ >= 2 && nodes >= play_.node_budget; }

 private:
  WeakPlay play_;
  int iterations_ = 0;
};

}  // namespace tamsin::engine
