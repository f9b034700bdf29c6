// Static evaluation: the positional score of the board from the engine's point
// of view (material excluded), on the scale where a pawn is 100, and the
// pawn-structure score it includes. Both are cached by position key.
#pragma once
#include <cstdint>

#include "eval/eval_tables.h"

namespace tamsin {

struct EvalCacheEntry {
  uint32_t lo = 0;
  uint32_t hi = 0;
  int16_t score = 0;
};

constexpr int EVAL_CACHE_SIZE = 1 << 18;
constexpr uint32_t EVAL_CACHE_MASK = EVAL_CACHE_SIZE - 1;

// Indexed by the low key word AND 0x3ffff; zero at start and never cleared.
extern EvalCacheEntry eval_cache[EVAL_CACHE_SIZE];
extern EvalCacheEntry pawn_cache[EVAL_CACHE_SIZE];

// Every computed (not cached) evaluation result.
extern int32_t last_score;

// Positional score. Key words all 0 bypass both caches. A cached score is
// returned whatever side is to move now. Clears both king-capture flags,
// uses move_end and opp_move_end as counters (left changed), restores ply
// and square_mark, and writes no slot of the move store.
int evaluate(uint32_t key_lo, uint32_t key_hi, uint32_t pawn_key_lo, uint32_t pawn_key_hi);

// Pawn-structure score in internal units (twenty to a hundredth of a pawn).
int pawn_structure(uint32_t pawn_key_lo, uint32_t pawn_key_hi);

// The pieces of the sum, in internal units and with the sign they carry in
// the score (engine terms positive when good for the engine, opponent terms
// negative when good for the opponent). evaluate() adds them up; they are
// exposed so that each term can be checked on its own.
int engine_piece_terms(int s);  // engine knight, bishop, rook or queen on s
int opp_piece_terms(int s);     // opponent knight, bishop, rook or queen on s
int engine_danger_index();      // of the engine king, 0..32
int opp_danger_index();         // of the opponent king, 0..32
int centre_distance(int s);     // 0 on the four centre squares, 6 in a corner

}  // namespace tamsin
