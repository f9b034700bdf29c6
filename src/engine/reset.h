// One reset per game for every front end: the per-game state of the engine
// and of the front end that drives it.
#pragma once

namespace tamsin {

// Resets the game's worker (Worker::reset_game: the game's state back to its
// value at start, the settings that outlive a game kept), then runs
// front_end_reset. No input or output.
void reset_game_state();

// The front end's own per-game state, reset last by reset_game_state. The
// console driver installs its reset (prediction, take-back state, poll
// counter); the default resets nothing.
using FrontEndReset = void (*)();
extern FrontEndReset front_end_reset;
void no_front_end_reset();

}  // namespace tamsin
