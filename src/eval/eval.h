// Static evaluation: the positional score of the board from the engine's point
// of view (material excluded), on the scale where a pawn is 100, and the
// pawn-structure score it includes. Both are cached by position key.
#pragma once
#include <cstdint>

#include "core/zeroed_array.h"
#include "eval/eval_tables.h"
#include "movegen/movelist.h"

namespace tamsin {

struct EvalCacheEntry {
  uint32_t lo = 0;
  uint32_t hi = 0;
  int16_t score = 0;
};

constexpr int EVAL_CACHE_SIZE = 1 << 18;
constexpr uint32_t EVAL_CACHE_MASK = EVAL_CACHE_SIZE - 1;

// The evaluation's caches, a search worker's own.
struct EvalCaches {
  // Indexed by the low key word AND 0x3ffff; zero at start and never cleared.
  ZeroedArray<EvalCacheEntry, EVAL_CACHE_SIZE> eval_cache;
  ZeroedArray<EvalCacheEntry, EVAL_CACHE_SIZE> pawn_cache;
  // Every computed (not cached) evaluation result.
  int32_t last_score = 0;
};

struct PieceTally;
template <class Side>
class KingZone;
namespace eval_detail {
struct EngineEval;
struct OppEval;
struct FileTally;
}  // namespace eval_detail

// The board, its move generation and the evaluation's caches: the static
// evaluation of the board it holds.
struct Evaluator : MoveGen, EvalCaches {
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

  // eval/material_verdict.h
  int material_verdict() const;

 private:
  template <class Side>
  int knight_mobility_count(int s);
  template <class Side>
  int slider_mobility_count(int s, const int (&rays)[4]);
  template <class Side>
  bool safe_from_enemy_pawns(int s) const;
  template <class Side>
  int file_openness(int s) const;
  template <class Side>
  bool rook_behind(int s) const;
  template <class Side>
  int piece_terms(int s, int code);
  template <class Side>
  int square_terms(int s);
  template <class Side>
  PieceTally side_pieces(KingZone<typename Side::Enemy>& enemy_zone);
  template <class Side>
  int danger_index(int attackers);
  template <class Side>
  int danger_index();
  template <class Side>
  int king_term(bool enemy_has_queen, const KingZone<Side>& zone);
  template <class Side>
  int side_terms(const PieceTally& own, const PieceTally& enemy, const KingZone<Side>& zone);
  bool pawn_on_file(int pawn, int file) const;
  template <class Side>
  int central_weight(int file) const;
  template <class Side>
  int pawn_terms(int s, eval_detail::FileTally& tally) const;
};

int centre_distance(int s);  // 0 on the four centre squares, 6 in a corner

}  // namespace tamsin
