// Static evaluation: tempo, per-piece terms of knights, bishops, rooks and
// queens, king safety or centralisation, bishop pairs and the pawn structure,
// summed in internal units and divided by 20.
#include "eval/eval.h"

#include <algorithm>
#include <iterator>
#include <cstdint>

#include "core/board.h"
#include "core/geometry.h"
#include "eval/side.h"
#include "movegen/attack.h"
#include "movegen/movelist.h"

namespace tamsin {

EvalCacheEntry eval_cache[EVAL_CACHE_SIZE];
int32_t last_score;

namespace {

using eval_detail::EngineEval;
using eval_detail::OppEval;
using eval_detail::pawn_on_walk;

constexpr int tempo_bonus = 80;
constexpr const int (&knight_steps)[8] = KNIGHT_STEPS;
constexpr const int (&bishop_rays)[4] = BISHOP_DIRECTIONS;
constexpr const int (&rook_rays)[4] = ROOK_DIRECTIONS;

// Mobility is counted on the side's fill index, starting at the block of the
// current (raised) ply, so the move store itself is never written.
template <class Side>
int knight_mobility_count(int s) {
  int32_t& fill = Side::fill();
  fill = block_start(ply);
  for (int d : knight_steps) {
    const int cell = board[s + d];
    if (cell == EMPTY || (cell & Side::enemy_bit)) ++fill;
  }
  return fill - block_start(ply);
}

// Empty squares up to the first occupied cell of each ray, plus one for each
// ray that ends on an enemy piece. Off-board cells stop a ray and count nothing.
template <class Side>
int slider_mobility_count(int s, const int (&rays)[4]) {
  int32_t& fill = Side::fill();
  fill = block_start(ply);
  for (int d : rays) {
    int t = s + d;
    while (board[t] == EMPTY) {
      ++fill;
      t += d;
    }
    if (board[t] & Side::enemy_bit) ++fill;
  }
  return fill - block_start(ply);
}

// No enemy pawn attacks s now or after one or two advances. Only asked where
// the outpost weight is non-zero (ranks 3..6 from either side), so all six
// squares lie on the board.
template <class Side>
bool safe_from_enemy_pawns(int s) {
  using Enemy = typename Side::Enemy;
  constexpr int F = Side::pawn_step;
  for (int k = 1; k <= 3; ++k)
    if (board[s + k * F - 1] == Enemy::pawn || board[s + k * F + 1] == Enemy::pawn) return false;
  return true;
}

// 2 open, 1 half-open, 0 closed: the first pawn met ahead of s up to the
// side's seventh rank decides; other pieces do not stop the walk. A piece on
// its seventh or eighth rank walks nothing and so stands on an open file.
template <class Side>
int file_openness(int s) {
  using Enemy = typename Side::Enemy;
  for (int t = s + Side::pawn_step; Side::short_of_last_rank(t); t += Side::pawn_step) {
    if (board[t] == Side::pawn) return 0;
    if (board[t] == Enemy::pawn) return 1;
  }
  return 2;
}

// The first occupied cell above s is a rook of the side. Both sides look
// toward higher squares (the opponent's home rank), which for the opponent is
// behind its piece rather than in front of it.
template <class Side>
bool rook_behind(int s) {
  for (int t = s + 10; t < 99; t += 10)
    if (board[t] != EMPTY) return board[t] == Side::rook;
  return false;
}

template <class Side>
int piece_terms(int s) {
  using Enemy = typename Side::Enemy;
  const int code = board[s];
  const bool knight = code == Side::knight, bishop = code == Side::bishop;
  const bool rook = code == Side::rook, queen = code == Side::queen;
  if (!knight && !bishop && !rook && !queen) return 0;

  int v = 0;  // in the side's favour
  const int weight = Side::outpost_weight()[s];
  if (weight != 0 && safe_from_enemy_pawns<Side>(s)) v += (knight ? 150 : 100) * weight;
  if ((knight || bishop) && Side::rank(s) == 1) v -= 110;

  const int enemy_king = Side::enemy_king_sq();
  if (knight) {
    v += Side::knight_table()[s];
    v += knight_mobility[knight_mobility_count<Side>(s)];
    v += king_tropism[enemy_king * 99 + s];
  } else if (bishop) {
    v += bishop_mobility[slider_mobility_count<Side>(s, bishop_rays)];
    if ((s == Side::relative(81) && board[Side::relative(72)] == Enemy::pawn) ||
        (s == Side::relative(88) && board[Side::relative(77)] == Enemy::pawn))
      v -= 1200;
  } else {
    if (rook) v += rook_mobility[slider_mobility_count<Side>(s, rook_rays)];
    v -= 16 * std::min(rank_distance[s * 99 + enemy_king], file_distance[s * 99 + enemy_king]);
    if (rook_behind<Side>(s)) v += 120;
    const int open = file_openness<Side>(s);
    if (open == 2) v += rook ? 200 : 100;
    else if (open == 1) v += rook ? 100 : 50;
    if (Side::rank(s) == 7) v += rook ? 400 : 200;
  }
  return Side::sign * v;
}

struct PieceTally {
  int score = 0;
  int bishops = 0;
  int queens = 0;
};

template <class Side>
PieceTally side_pieces() {
  PieceTally tally;
  for_each_listed_square<Side>([&tally](int s) {
    if (board[s] == Side::bishop) ++tally.bishops;
    if (board[s] == Side::queen) ++tally.queens;
    tally.score += piece_terms<Side>(s);
  });
  return tally;
}

// Distinct enemy pieces attacking x. The attack test (hint first) is asked
// before the list is counted. Should the raised ply lie beyond the hint cells,
// the count alone decides; the result is the same.
template <class Side>
int enemy_attackers(int x) {
  const bool hint_ok = ply >= 0 && ply < static_cast<int>(std::size(attacker_hint));
  if (hint_ok && !Side::attacked_by_enemy(x)) return 0;
  int count = 0;
  for_each_listed_square<typename Side::Enemy>([&](int c) {
    if (!Side::enemy_piece_attacks(c, x)) return;
    ++count;
    if (hint_ok) attacker_hint[ply] = c;
  });
  return count;
}

template <class Side>
int danger_index() {
  constexpr int F = Side::pawn_step;
  const int k = Side::king_sq();
  int index = Side::king_danger_base()[k];

  int shelter = 0;
  for (int x : {k - 1, k + 1, k + F - 1, k + F, k + F + 1})
    if (board[x] & Side::own_bit) ++shelter;  // the border code 128 has neither side bit
  if (shelter == 0) index += 2;
  else if (shelter == 1) index += 1;

  auto ahead = [](int t) { return Side::short_of_last_rank(t); };
  if (!pawn_on_walk(Side::pawn, k + F, F, ahead)) {
    ++index;
    if (!pawn_on_walk(Side::pawn, k + F - 1, F, ahead) && !pawn_on_walk(Side::pawn, k + F + 1, F, ahead)) ++index;
  }

  int attackers = 0;
  for (int x : {k + 1, k - 1, k + F - 1, k + F, k + F + 1}) attackers += enemy_attackers<Side>(x);
  index += attackers * attackers;
  return std::min(index, max_danger_index);
}

// King safety while the enemy has a queen, centralisation otherwise.
template <class Side>
int king_term(bool enemy_has_queen) {
  const int cost = enemy_has_queen ? king_danger_curve[danger_index<Side>()] : 46 * centre_distance(Side::king_sq());
  return -Side::sign * cost;
}

template <class Side>
int bishop_pair(const PieceTally& tally) {
  if (tally.bishops != 2) return 0;
  return Side::sign * (tally.queens > 0 ? 300 : 400);
}

}  // namespace

int centre_distance(int s) {
  auto part = [](int c) { return c <= 4 ? 4 - c : c - 5; };  // |trunc(4.5 - c)|
  return part(s % 10) + part(s / 10 - 1);
}

int engine_piece_terms(int s) { return piece_terms<EngineEval>(s); }
int opp_piece_terms(int s) { return piece_terms<OppEval>(s); }
int engine_danger_index() { return danger_index<EngineEval>(); }
int opp_danger_index() { return danger_index<OppEval>(); }

int evaluate(uint32_t key_lo, uint32_t key_hi, uint32_t pawn_key_lo, uint32_t pawn_key_hi) {
  const bool use_cache = key_lo != 0 || key_hi != 0;
  EvalCacheEntry& entry = eval_cache[key_lo & EVAL_CACHE_MASK];
  if (use_cache && entry.lo == key_lo && entry.hi == key_hi) return entry.score;

  int score = (ply % 2 != 0) ? tempo_bonus : -tempo_bonus;
  ++ply;
  opp_in_check_flag = 0;
  in_check_flag = 0;
  const PieceTally engine = side_pieces<EngineEval>();
  const PieceTally opp = side_pieces<OppEval>();
  score += engine.score + opp.score;
  score += king_term<EngineEval>(opp.queens > 0);
  score += king_term<OppEval>(engine.queens > 0);
  score += bishop_pair<EngineEval>(engine) + bishop_pair<OppEval>(opp);
  --ply;

  const int total = score + pawn_structure(pawn_key_lo, pawn_key_hi);
  const int result = total / 20;  // truncates toward zero
  last_score = result;
  if (use_cache) entry = {key_lo, key_hi, static_cast<int16_t>(result)};
  return result;
}

}  // namespace tamsin
