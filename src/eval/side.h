// Side traits of the evaluation: everything in which the engine's and the
// opponent's terms differ when the logic is otherwise the same. The board is
// always seen from the engine's side, so the opponent's pawns move toward
// lower squares and its tables are the mirror images of the engine's.
#pragma once
#include <cstdint>

#include "core/board.h"
#include "eval/eval_tables.h"
#include "movegen/attack.h"
#include "movegen/movelist.h"

namespace tamsin::eval_detail {

struct OppSide;

struct EngineSide {
  using Enemy = OppSide;
  static constexpr bool is_engine = true;
  static constexpr int sign = +1;      // the side's terms raise the score
  static constexpr int forward = +10;  // pawn direction
  static constexpr int own_bit = ENGINE_BIT;
  static constexpr int enemy_bit = OPP_BIT;
  static constexpr int pawn = E_PAWN, knight = E_KNIGHT, bishop = E_BISHOP, rook = E_ROOK, queen = E_QUEEN;

  // Square as the side sees it (its own first rank at the bottom).
  static constexpr int relative(int s) { return s; }
  // Rank 1..8 counted from the side's own first rank.
  static constexpr int rank(int s) { return s / 10 - 1; }
  // t lies on the side's ranks 1..7 (used as the bound of forward walks).
  static constexpr bool short_of_last_rank(int t) { return t <= 88; }

  static const int32_t* pieces() { return engine_piece_list; }
  static int piece_count() { return engine_list_end; }
  static int32_t& fill_index() { return move_end; }
  static int king() { return engine_king_sq; }
  static int enemy_king() { return opp_king_sq; }
  static int attacked_by_enemy(int x) { return opp_attacks_square(x); }

  static const SquareTable& knight_table() { return engine_knight_table; }
  static const SquareTable& outpost_weight() { return engine_outpost_weight; }
  static const SquareTable& king_danger_base() { return engine_king_danger_base; }
};

struct OppSide {
  using Enemy = EngineSide;
  static constexpr bool is_engine = false;
  static constexpr int sign = -1;
  static constexpr int forward = -10;
  static constexpr int own_bit = OPP_BIT;
  static constexpr int enemy_bit = ENGINE_BIT;
  static constexpr int pawn = O_PAWN, knight = O_KNIGHT, bishop = O_BISHOP, rook = O_ROOK, queen = O_QUEEN;

  static constexpr int relative(int s) { return mirror_square(s); }
  static constexpr int rank(int s) { return 10 - s / 10; }
  static constexpr bool short_of_last_rank(int t) { return t >= 31; }

  static const int32_t* pieces() { return opp_piece_list; }
  static int piece_count() { return opp_list_end; }
  static int32_t& fill_index() { return opp_move_end; }
  static int king() { return opp_king_sq; }
  static int enemy_king() { return engine_king_sq; }
  static int attacked_by_enemy(int x) { return engine_attacks_square(x); }

  static const SquareTable& knight_table() { return opp_knight_table; }
  static const SquareTable& outpost_weight() { return opp_outpost_weight; }
  static const SquareTable& king_danger_base() { return opp_king_danger_base; }
};

// Whether a pawn of the given code stands on start, start + step, ... as long
// as within(t) holds. Every walk is bounded to the squares of ranks 1..8 by
// its caller's predicate.
template <class Within>
inline bool pawn_on_walk(int pawn, int start, int step, Within within) {
  for (int t = start; within(t); t += step)
    if (board[t] == pawn) return true;
  return false;
}

}  // namespace tamsin::eval_detail
