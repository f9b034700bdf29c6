// Pseudo-legal move generation for the engine's pieces (pawns toward higher
// squares) and the opponent's pieces (pawns toward lower squares): members of
// MoveGen (movegen/movelist.h), defined in movegen/generate.cpp.
#pragma once

#include "movegen/movelist.h"
