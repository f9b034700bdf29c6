// The end of a game and the step back: the dead-position test (the only draw
// by material the engine claims) and the take-back of a move pair.
#pragma once

#include "console/session.h"

namespace tamsin {


// True when neither side can ever mate: bare kings, king and one minor piece
// against a bare king, or one bishop each on squares of the same colour.
bool dead_position();
// Restores the position after the engine's previous move (one move pair
// back); the two moves leave the record. Prints a message instead at the
// start of the game.
void take_back_pair(ConsoleSession& session);

}  // namespace tamsin
