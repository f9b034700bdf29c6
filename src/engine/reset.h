// One reset per game for every front end: the per-game state of the engine
// and of the front end that drives it.
#pragma once

namespace tamsin {

// Resets the game's worker (Worker::reset_game: the game's state back to its
// value at start, the settings that outlive a game kept). A front end resets
// its own per-game state after it. No input or output.
void reset_game_state();

}  // namespace tamsin
