// Positions from and to FEN text, for tests, tools and front ends. The game
// itself always starts from the initial position.
#pragma once
#include <string>

#include "core/board.h"

namespace tamsin {

// Board::set_position_from_fen(fen, colour, error): sets up the position of `fen` with the engine playing `colour` (1 white,
// 2 black): the board in the engine's orientation (all other cells as
// setup_position leaves them, value tables reset), `engine_colour`,
// `castle_rights` (the engine's own rights from the castling field: bit 1
// king side, bit 2 queen side), the piece lists, king squares and keys.
// The placement field is required; side to move, castling, en-passant square
// and the two counters may follow and are checked when present (the side to
// move and the en-passant square are not kept: the engine has no such state).
// A malformed FEN returns false, writes the reason to *error (when given) and
// leaves every piece of state as it was.

// Board::position_to_fen(engine_to_move): the FEN of the board. The side to move is the engine when
// `engine_to_move` is nonzero. The engine's castling letters come from
// `castle_rights`, the opponent's from its king and rooks standing on their
// home squares (the opponent has no rights flags); a letter is written only
// when king and rook stand at home. No en-passant square is written.

}  // namespace tamsin
