// The list of the opponent's accepted replies (the board holds it), built
// from the opponent's generator, en-passant captures and castling; the
// legality test of a listed reply, its application to the board and the
// castling rights the moves of either side end: members of MoveGen
// (movegen/movelist.h), defined in movegen/replies.cpp.
#pragma once

#include "movegen/movelist.h"
