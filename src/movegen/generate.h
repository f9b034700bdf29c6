// Pseudo-legal move generation for the engine's pieces (pawns toward higher
// squares) and the opponent's pieces (pawns toward lower squares).
#pragma once
#include <cstdint>

namespace tamsin {

enum class GenMode { All, Captures, Quiet };

// Run at the end of every generation of the engine's quiet moves: the front
// end installs its clock and input poll here (a routine that may stop the
// search or read input). The default does nothing.
using PollHook = void (*)();
extern PollHook poll_hook;
void no_poll();

// Whole-side generators: fill the block of `ply`, leave the fill index on the
// last filled slot (block start - 1 when empty) and set the king-capture flag.
void generate_engine_moves();
void generate_engine_captures();
void generate_opp_moves();
void generate_opp_captures();
// Quiet moves of every engine piece, then one call of poll_hook.
void generate_engine_quiets();
// Quiet moves of every opponent piece; no polling.
void generate_opp_quiets();

// Piece generators: append the moves of the piece on `gen_from` at the fill
// index, which is left on the next free slot.
void engine_piece_moves(GenMode mode);
void opp_piece_moves(GenMode mode);

// 1 when the piece generator in the mode of the current ply (captures at or
// beyond `depth_limit`, all moves before it) produces from -> to.
int opp_move_is_generated(int from, int to);

}  // namespace tamsin
