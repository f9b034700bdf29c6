// Inside the seam: the engine's own board (oriented from the side to move)
// set up from a plain-board position, and the engine's moves read back as
// plain-board moves.
#pragma once
#include <vector>

#include "rules/chess.h"

namespace tamsin::engine::detail {

// Sets up the engine's board for `pos` with the engine playing the side to
// move (or `colour`, 0 white 1 black, when given). False when the engine's board cannot hold the position (more than 16
// pieces a side); the engine's state is then as before.
bool load_engine_board(const rules::Position& pos, int colour = -1);

// The legal move of `pos` that the engine's move from -> to (squares or
// castling codes of the board loaded for the engine, either side's move) is;
// a pawn reaching the last rank becomes a queen. False when it is none.
bool engine_move_to_rules(const rules::Position& pos, int from, int to, rules::Move* out);

// Sets the engine's position history to the positions of the game (start,
// then each move) since the last capture or pawn move that had the side
// not to move at the end to move, and loads the last position's board.
// False when a position does not fit the engine's board.
bool load_game_for_search(const rules::Position& start, const std::vector<rules::Move>& moves);

}  // namespace tamsin::engine::detail
