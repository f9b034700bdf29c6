// One reset per game for every front end: the per-game state of the engine
// and of the front end that drives it.
#pragma once

namespace tamsin {

// Puts every per-game global back to its value at process start: the move
// number, castling rights, book probes, the record's move texts, the position
// history, the transposition and history tables, the reply being read and
// the search path (ply, stop state, pondering). A front end resets its own
// per-game state after it.
// No input or output. The settings that outlive a game (time control,
// pondering on or off), the tables filled at start-up and the learning table
// (read again at each game start) are left alone.
void reset_game_state();

}  // namespace tamsin
