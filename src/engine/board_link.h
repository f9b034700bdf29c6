// The one bridge between the engine's own board (oriented from the engine's
// side, cells 21..98) and the rules' plain board (squares a1 = 0 .. h8 =
// 63): the square mapping, a position loaded straight into the engine's
// board, a snapshot of that board back, and the engine's moves read as
// rules moves. The FEN texts of the engine's board go through the rules'
// reader and writer.
#pragma once
#include <string>
#include <vector>

#include "rules/chess.h"

namespace tamsin {

// The rules square of the engine's board cell `cell` for the engine playing
// `colour` (WHITE or BLACK of core/board.h); -1 for a cell off the board.
int rules_square(int cell, int colour);
// The engine's board cell of rules square `sq` (0..63) for `colour`.
int engine_cell(int sq, int colour);

// Sets up the engine's board for `pos` with the engine playing `colour`
// (0 white, 1 black; the side to move when -1): the cells, engine_colour,
// the engine's castling rights (the opponent has no rights flags: its
// castlings follow its king and rooks at home), the square an engine pawn
// has just passed over when the opponent is to move (en_passant_square,
// else 0), the piece lists and the keys. False when the engine's board
// cannot hold the position (more than 16 pieces a side); nothing is changed
// then.
bool load_engine_board(const rules::Position& pos, int colour = -1);

// The engine's board as a rules position, `engine_to_move` saying whose
// move it is: castling rights for a king and rook at home (the engine's own
// also by castle_rights), the en-passant square of en_passant_square when
// the opponent is to move and the engine's pawn stands beyond it, no
// half-moves, the move number move_number (at least 1).
rules::Position engine_board_position(bool engine_to_move);

// The legal move of `pos` that the engine's move from -> to is (squares or
// castling codes of the board loaded for the engine, either side's move); a
// pawn reaching the last rank becomes a queen. False when it is none.
bool engine_move_to_rules(const rules::Position& pos, int from, int to, rules::Move* out);

// The engine's board from a FEN read by the rules (the side not to move may
// stand in check), the engine playing `colour` (WHITE or BLACK): false, with
// the reason in *error (when given) and nothing changed, for a FEN the
// rules refuse or the board cannot hold.
bool set_position_from_fen(const char* fen, int colour, std::string* error);
// FEN of the engine's board (engine_board_position written by the rules).
std::string position_to_fen(int engine_to_move);

namespace engine::detail {

// Sets the engine's position history to the positions of the game (start,
// then each move) since the last capture or pawn move that had the side
// not to move at the end to move, and loads the last position's board.
// False when a position does not fit the engine's board.
bool load_game_for_search(const rules::Position& start, const std::vector<rules::Move>& moves);

}  // namespace engine::detail

}  // namespace tamsin
