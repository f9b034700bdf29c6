// The end of a game and the step back: the dead-position test (the only draw
// by material the engine claims) and the take-back of a move pair.
#pragma once

namespace tamsin {

// Set when the opponent's first move was read in the pre-game handshake, so
// the position before the engine's first move (the opponent to move) is in
// the position history. Per game.
extern bool opponent_moved_first;

// True when neither side can ever mate: bare kings, king and one minor piece
// against a bare king, or one bishop each on squares of the same colour.
bool dead_position();
// Restores the position after the engine's previous move (one move pair
// back); the two moves leave the record. Prints a message instead at the
// start of the game.
void take_back_pair();

}  // namespace tamsin
