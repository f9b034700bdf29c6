// The per-ply move store, its two fill indices, the generation scratch
// squares and the adders built on the capture-order scores.
#pragma once
#include <cstdint>

#include "core/board.h"
#include "core/geometry.h"

namespace tamsin {

constexpr int MAX_PLY = 64;
constexpr int BLOCK_SIZE = 128;
// The root's moves: the block of ply 1, from slot ROOT_BLOCK to move_end.
constexpr int ROOT_BLOCK = 1 * BLOCK_SIZE;
constexpr int MOVE_STORE_SIZE = MAX_PLY * BLOCK_SIZE;
constexpr int PROMOTION_PUSH_SCORE = 26900;

// One spare slot past the last block holds the picker's sentinel.
extern int32_t move_from[MOVE_STORE_SIZE + 1];
extern int32_t move_to[MOVE_STORE_SIZE + 1];
extern int32_t move_score[MOVE_STORE_SIZE + 1];

extern int32_t move_end;      // fill index of the engine-side generators
extern int32_t opp_move_end;  // fill index of the opponent-side generators
extern int32_t gen_from;
extern int32_t gen_to;

// Quiet-move ordering scores by (from, to); aged by the move-ordering code.
extern int32_t history[133 * 256];  // history[from * 256 + to]

// Marks of a pass over a piece list, and the king-capture flags.
extern int32_t square_mark[BOARD_CELLS];
extern int32_t opp_in_check_flag;  // an engine move lands on the opponent king
extern int32_t in_check_flag;      // an opponent move lands on the engine king

inline int block_start(int p) { return p * BLOCK_SIZE; }

// Appends one move at a fill index, never past the end of the ply's block
// (a side with more than 128 pseudo-legal moves loses the surplus).
inline void append_move(int32_t& fill, int from, int to, int score) {
  if (fill < 0 || fill >= MOVE_STORE_SIZE || fill >= block_start(ply) + BLOCK_SIZE) return;
  move_from[fill] = from;
  move_to[fill] = to;
  move_score[fill] = score;
  ++fill;
}

void add_engine_capture();
void add_opp_capture();

}  // namespace tamsin
