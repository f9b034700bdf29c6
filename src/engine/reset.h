// One reset per game for every front end: the per-game state of the engine
// and of the front end that drives it.
#pragma once

namespace tamsin {

// Puts every per-game global back to its value at process start: the move
// number, castling rights, book probes, the record's move texts, the position
// history, the transposition and history tables, the reply being read and
// the search path (ply, stop state, pondering), then runs front_end_reset.
// No input or output. The settings that outlive a game (time control,
// pondering on or off), the tables filled at start-up and the learning table
// (read again at each game start) are left alone.
void reset_game_state();

// The front end's own per-game state, reset last by reset_game_state. The
// console driver installs its reset (prediction, take-back state, poll
// counter); the default resets nothing.
using FrontEndReset = void (*)();
extern FrontEndReset front_end_reset;
void no_front_end_reset();

}  // namespace tamsin
