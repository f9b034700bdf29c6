// Side traits of the evaluation, on top of the move-generation traits: what
// the engine's and the opponent's terms differ in where the logic is the
// same. The board is always seen from the engine's side, so the opponent's
// pawns move toward lower squares and its tables are the mirror images of
// the engine's.
#pragma once
#include <cstdint>

#include "core/board.h"
#include "eval/eval_tables.h"
#include "movegen/attack.h"
#include "movegen/movelist.h"
#include "movegen/side.h"

namespace tamsin::eval_detail {

struct OppEval;

struct EngineEval : EngineSide {
  using Enemy = OppEval;
  static constexpr int sign = +1;  // the side's terms raise the score

  // Square as the side sees it (its own first rank at the bottom); its own
  // inverse.
  static constexpr int relative(int s) { return s; }
  // Rank 1..8 counted from the side's own first rank.
  static constexpr int rank(int s) { return s / 10 - 1; }
  // t lies on the side's ranks 1..7: the bound of every walk toward the
  // enemy's home rank.
  static constexpr bool short_of_last_rank(int t) { return t <= 88; }


  static const SquareTable& knight_table() { return engine_knight_table; }
  static const SquareTable& outpost_weight() { return engine_outpost_weight; }
  static const SquareTable& king_danger_base() { return engine_king_danger_base; }
};

struct OppEval : OppSide {
  using Enemy = EngineEval;
  static constexpr int sign = -1;

  static constexpr int relative(int s) { return mirror_square(s); }
  static constexpr int rank(int s) { return 10 - s / 10; }
  static constexpr bool short_of_last_rank(int t) { return t >= 31; }


  static const SquareTable& knight_table() { return opp_knight_table; }
  static const SquareTable& outpost_weight() { return opp_outpost_weight; }
  static const SquareTable& king_danger_base() { return opp_king_danger_base; }
};

// Whether a pawn of the given code stands on start, start + step, ... as long
// as within(t) holds; the caller's bound keeps the walk on the board rows.
template <class Within>
inline bool pawn_on_walk(const Board& b, int pawn, int start, int step, Within within) {
  for (int t = start; within(t); t += step)
    if (b.board[t] == pawn) return true;
  return false;
}

}  // namespace tamsin::eval_detail
