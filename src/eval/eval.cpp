// Static evaluation: tempo, per-piece terms of knights, bishops, rooks and
// queens, king safety or centralisation, bishop pairs and the pawn structure,
// summed in internal units and divided by 20.
#include "eval/eval.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>

#include "core/board.h"
#include "core/geometry.h"
#include "eval/side.h"
#include "movegen/attack.h"
#include "movegen/movelist.h"

namespace tamsin {

using eval_detail::EngineEval;
using eval_detail::OppEval;
using eval_detail::pawn_on_walk;

namespace {


constexpr int tempo_bonus = 80;
constexpr const int (&knight_steps)[8] = KNIGHT_STEPS;
constexpr const int (&bishop_rays)[4] = BISHOP_DIRECTIONS;
constexpr const int (&rook_rays)[4] = ROOK_DIRECTIONS;

}  // namespace

// Mobility is counted locally and left on the side's fill index, as an offset
// from the block of the current (raised) ply, so the move store itself is
// never written.
template <class Side>
int Evaluator::knight_mobility_count(int s) {
  int count = 0;
  for (int d : knight_steps) {
    const int cell = board[s + d];
    if (cell == EMPTY || (cell & Side::enemy_bit)) ++count;
  }
  Side::fill(*this) = block_start(ply) + count;
  return count;
}

// Empty squares up to the first occupied cell of each ray, plus one for each
// ray that ends on an enemy piece. Off-board cells stop a ray and count nothing.
template <class Side>
int Evaluator::slider_mobility_count(int s, const int (&rays)[4]) {
  int count = 0;
  for (int d : rays) {
    int t = s + d;
    while (board[t] == EMPTY) {
      ++count;
      t += d;
    }
    if (board[t] & Side::enemy_bit) ++count;
  }
  Side::fill(*this) = block_start(ply) + count;
  return count;
}

// No enemy pawn attacks s now or after one or two advances. Only asked where
// the outpost weight is non-zero (ranks 3..6 from either side), so all six
// squares lie on the board.
template <class Side>
bool Evaluator::safe_from_enemy_pawns(int s) const {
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
int Evaluator::file_openness(int s) const {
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
bool Evaluator::rook_behind(int s) const {
  for (int t = s + 10; t < 99; t += 10)
    if (board[t] != EMPTY) return board[t] == Side::rook;
  return false;
}

// Terms of the side's knight, bishop, rook or queen (code) on s, in the
// side's favour.
template <class Side>
[[gnu::always_inline]] inline int Evaluator::piece_terms(int s, int code) {
  using Enemy = typename Side::Enemy;
  const bool knight = code == Side::knight, bishop = code == Side::bishop;
  const bool rook = code == Side::rook;

  int v = 0;
  const int weight = Side::outpost_weight()[s];
  if (weight != 0 && safe_from_enemy_pawns<Side>(s)) v += (knight ? 150 : 100) * weight;
  if ((knight || bishop) && Side::rank(s) == 1) v -= 110;

  const int enemy_king = Side::enemy_king_sq(*this);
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
  return v;
}

// Whether code is a knight, bishop, rook or queen of the side.
template <class Side>
constexpr bool has_piece_terms(int code) {
  return code == Side::knight || code == Side::bishop || code == Side::rook || code == Side::queen;
}

// The terms of the piece on s, in the side's favour (0 for anything but a
// knight, bishop, rook or queen of the side).
template <class Side>
int Evaluator::square_terms(int s) {
  const int code = board[s];
  return has_piece_terms<Side>(code) ? piece_terms<Side>(s, code) : 0;
}

// Attacks of the enemy's pieces on the five squares beside and ahead of
// Side's king k (in the order k + 1, k - 1, k + F - 1, k + F, k + F + 1): for
// each distinct enemy piece added, the number of those squares it attacks.
// Its empty-board reach, shifted down to the lowest cell of the zone, is
// intersected with the zone first, so only a slider that reaches one of the
// squares has its line looked at.
template <class Side>
class KingZone {
 public:
  KingZone(const MoveGen& g, int k) : g_(g), base_(k + kLow) {}

  // The enemy piece p on c, each distinct square once, in list order.
  void add(int c, int p) {
    const int kind = attack_kind_of_code[p];
    for (uint32_t hits = static_cast<uint32_t>(attack_bits[kind][c] >> base_) & kLayout.bits; hits != 0;
         hits &= hits - 1) {
      const int bit = std::countr_zero(hits);
      if (is_slider_kind(kind) && !g_.clear_line(c, base_ + bit)) continue;
      ++count_;
      if (kLayout.order[bit] >= last_order_) {
        last_order_ = kLayout.order[bit];
        last_attacker_ = c;
      }
    }
  }

  int attackers() const { return count_; }

  // Leaves the attack hint of the (raised) ply on the last attacker in list
  // order of the last square in the zone's order that is attacked, as
  // square-by-square attack tests would leave it.
  void leave_hint(MoveGen& g) const {
    if (count_ > 0 && g.ply >= 0 && g.ply < static_cast<int>(std::size(g.attacker_hint)))
      g.attacker_hint[g.ply] = last_attacker_;
  }

 private:
  static constexpr int F = Side::pawn_step;
  static constexpr int kZone[5] = {1, -1, F - 1, F, F + 1};
  static constexpr int kLow = F > 0 ? -1 : F - 1;  // lowest offset of the zone
  // The zone's cells as bits above the lowest, and each bit's place in the order.
  struct Layout {
    uint32_t bits = 0;
    int8_t order[32] = {};
  };
  static constexpr Layout kLayout = [] {
    Layout z;
    for (int i = 0; i < 5; ++i) {
      z.bits |= uint32_t{1} << (kZone[i] - kLow);
      z.order[kZone[i] - kLow] = static_cast<int8_t>(i);
    }
    return z;
  }();

  const MoveGen& g_;
  int base_;
  int count_ = 0;
  int last_order_ = -1;
  int last_attacker_ = 0;
};

struct PieceTally {
  int score = 0;  // in the side's favour
  int bishops = 0;
  int queens = 0;
};

// The side's piece terms, bishops and queens, and, in the same walk of its
// list, its pieces' attacks on the enemy king's zone.
template <class Side>
PieceTally Evaluator::side_pieces(KingZone<typename Side::Enemy>& enemy_zone) {
  PieceTally tally;
  for_each_listed_square<Side>(*this, [&](int s) {
    const int code = board[s];
    if (!Side::owns(code)) return;
    enemy_zone.add(s, code);
    if (!has_piece_terms<Side>(code)) return;
    if (code == Side::bishop) ++tally.bishops;
    if (code == Side::queen) ++tally.queens;
    tally.score += piece_terms<Side>(s, code);
  });
  return tally;
}

// The danger index of Side's king with `attackers` counted by its KingZone.
template <class Side>
int Evaluator::danger_index(int attackers) {
  constexpr int F = Side::pawn_step;
  const int k = Side::king_sq(*this);
  int index = Side::king_danger_base()[k];

  int shelter = 0;
  for (int x : {k - 1, k + 1, k + F - 1, k + F, k + F + 1})
    if (board[x] & Side::own_bit) ++shelter;  // the border code 128 has neither side bit
  if (shelter == 0) index += 2;
  else if (shelter == 1) index += 1;

  auto ahead = [](int t) { return Side::short_of_last_rank(t); };
  if (!pawn_on_walk(*this, Side::pawn, k + F, F, ahead)) {
    ++index;
    if (!pawn_on_walk(*this, Side::pawn, k + F - 1, F, ahead) && !pawn_on_walk(*this, Side::pawn, k + F + 1, F, ahead)) ++index;
  }

  index += attackers * attackers;
  return std::min(index, max_danger_index);
}

// The danger index on its own: the enemy's list walked for the zone alone.
template <class Side>
int Evaluator::danger_index() {
  using Enemy = typename Side::Enemy;
  KingZone<Side> zone(*this, Side::king_sq(*this));
  for_each_listed_square<Enemy>(*this, [this, &zone](int c) {
    if (Enemy::owns(board[c])) zone.add(c, board[c]);
  });
  zone.leave_hint(*this);
  return danger_index<Side>(zone.attackers());
}

// King safety while the enemy has a queen, centralisation otherwise; in the
// side's favour (a cost).
template <class Side>
int Evaluator::king_term(bool enemy_has_queen, const KingZone<Side>& zone) {
  if (!enemy_has_queen) return -46 * centre_distance(Side::king_sq(*this));
  zone.leave_hint(*this);
  return -king_danger_curve[danger_index<Side>(zone.attackers())];
}

namespace {

template <class Side>
int bishop_pair(const PieceTally& tally) {
  if (tally.bishops != 2) return 0;
  return tally.queens > 0 ? 300 : 400;
}

}  // namespace

// Everything of the side but its pawn structure, in the side's favour.
template <class Side>
int Evaluator::side_terms(const PieceTally& own, const PieceTally& enemy, const KingZone<Side>& zone) {
  return own.score + king_term<Side>(enemy.queens > 0, zone) + bishop_pair<Side>(own);
}

int centre_distance(int s) {
  auto part = [](int c) { return c <= 4 ? 4 - c : c - 5; };  // |trunc(4.5 - c)|
  return part(s % 10) + part(s / 10 - 1);
}

int Evaluator::engine_piece_terms(int s) { return EngineEval::sign * square_terms<EngineEval>(s); }
int Evaluator::opp_piece_terms(int s) { return OppEval::sign * square_terms<OppEval>(s); }
int Evaluator::engine_danger_index() { return danger_index<EngineEval>(); }
int Evaluator::opp_danger_index() { return danger_index<OppEval>(); }

int Evaluator::evaluate(uint32_t key_lo, uint32_t key_hi, uint32_t pawn_key_lo, uint32_t pawn_key_hi) {
  const bool use_cache = key_lo != 0 || key_hi != 0;
  EvalCacheEntry& entry = eval_cache[key_lo & EVAL_CACHE_MASK];
  if (use_cache && entry.lo == key_lo && entry.hi == key_hi) return entry.score;

  int score = (ply % 2 != 0) ? tempo_bonus : -tempo_bonus;
  ++ply;
  opp_in_check_flag = 0;
  in_check_flag = 0;
  KingZone<EngineEval> engine_zone(*this, engine_king_sq);
  KingZone<OppEval> opp_zone(*this, opp_king_sq);
  const PieceTally engine = side_pieces<EngineEval>(opp_zone);
  const PieceTally opp = side_pieces<OppEval>(engine_zone);
  // The engine's king term is worked out before the opponent's (both leave
  // the attack hint of the raised ply).
  const int engine_terms = side_terms<EngineEval>(engine, opp, engine_zone);
  const int opp_terms = side_terms<OppEval>(opp, engine, opp_zone);
  score += EngineEval::sign * engine_terms + OppEval::sign * opp_terms;
  --ply;

  const int total = score + pawn_structure(pawn_key_lo, pawn_key_hi);
  const int result = total / 20;  // truncates toward zero
  last_score = result;
  if (use_cache) entry = {key_lo, key_hi, static_cast<int16_t>(result)};
  return result;
}

}  // namespace tamsin
