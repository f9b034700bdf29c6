// Square-attack tests and the engine's castling legality.
#pragma once
#include <cstdint>

#include "core/board.h"
#include "core/geometry.h"
#include "movegen/movelist.h"

namespace tamsin {

// The tests are members of MoveGen (movegen/movelist.h): clear_line(h, t),
// piece_attacks<S>(c, t), opp_attacks_square(t) / engine_attacks_square(t)
// (whether any piece of the side attacks t), castle_allowed(code) (the
// engine's castling is legal here), opp_piece_attacks(c, t) /
// engine_piece_attacks(c, t) (whether the piece on c, if it is the side's,
// attacks t: its empty-board reach and, for a slider, a clear line).

}  // namespace tamsin
