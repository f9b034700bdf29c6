// Pseudo-legal move generation for the engine's pieces (pawns toward higher
// squares) and the opponent's pieces (pawns toward lower squares).
// The routines are members of MoveGen (movegen/movelist.h).
#pragma once
#include <cstdint>

#include "movegen/movelist.h"

namespace tamsin {

// Whole-side generators: fill the block of `ply`, leave the fill index on the
// last filled slot (block start - 1 when empty) and set the king-capture flag.
// Quiet moves of every engine piece, then one call of the poll (MoveGen::poll).
// Quiet moves of every opponent piece; no polling.

// Piece generators: append the moves of the piece on `gen_from` at the fill
// index, which is left on the next free slot.

// 1 when the piece generator in the mode of the current ply (captures at or
// beyond `depth_limit`, all moves before it) produces from -> to.

}  // namespace tamsin
