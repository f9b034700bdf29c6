// The list of the opponent's accepted replies (core/notation.h holds it),
// built from the opponent's generator, en-passant captures and castling; the
// legality test of a listed reply, its application to the board and the
// castling rights the moves of either side end.
#pragma once

#include "movegen/movelist.h"
// The routines are members of MoveGen (movegen/movelist.h).

namespace tamsin {

// Rebuilds the piece lists and the reply list for the current board.
// 1 when (input_from, input_to) is in the reply list.

// Whether a listed reply is a legal move: it leaves the opponent's king
// unattacked, and a castling neither starts from nor passes an attacked
// square. The reply list is built from the pseudo-legal generator; a move
// that leaves the king to be taken would corrupt the search's king square.
// The board is unchanged afterwards.
// Plays the opponent's listed reply on the board: castling rights, an
// en-passant capture's removal of the engine's pawn, then the move itself.

// The engine's move update of the castling rights for a piece leaving a square.
// An opponent move landing on the engine's corner while its rook stands
// there removes that rook's castling right.
// The same for a move already on the board that captured `victim` on `to`
// (a predicted reply that came true).

}  // namespace tamsin
