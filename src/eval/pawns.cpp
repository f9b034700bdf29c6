// Pawn structure: duos, central advances and passed pawns against doubled,
// isolated and backward pawns, scored file by file and cached by pawn key.
#include <cstdint>

#include "core/board.h"
#include "eval/eval.h"
#include "eval/side.h"

namespace tamsin {

// Per-file counts of one side.
struct eval_detail::FileTally {
  int pawns = 0;
  int isolated = 0;
  int backward = 0;
};

using eval_detail::EngineEval;
using eval_detail::FileTally;
using eval_detail::OppEval;
using eval_detail::pawn_on_walk;

// Any pawn of this code on ranks 2..7 of the file (files 0 and 9 are border
// columns and hold no pawn).
bool Evaluator::pawn_on_file(int pawn, int file) const {
  for (int s = 30 + file; s <= 80 + file; s += 10)
    if (board[s] == pawn) return true;
  return false;
}

// Central advance weight of a pawn on internal file f, per rank advanced.
template <class Side>
int Evaluator::central_weight(int file) const {
  if constexpr (Side::is_engine) {
    return engine_central_weight[file];
  } else {
    // The opponent's weights are by real file: with the engine black the
    // board is rotated and internal file f is real file 9 - f.
    const int real_file = engine_colour == BLACK ? 9 - file : file;
    return opp_central_weight_by_real_file[real_file];
  }
}

// Terms of one pawn of Side on s, in Side's favour; counts go to the tally.
template <class Side>
int Evaluator::pawn_terms(int s, FileTally& tally) const {
  using Enemy = typename Side::Enemy;
  constexpr int F = Side::pawn_step;
  const int file = s % 10;
  const int rank = Side::rank(s);
  auto ahead = [](int t) { return Side::short_of_last_rank(t); };
  auto behind = [](int t) { return Enemy::short_of_last_rank(t); };
  int v = 0;

  ++tally.pawns;
  if (rank >= 4) {
    if (board[s + 1] == Side::pawn) v += 60;
    if (board[s - 1] == Side::pawn) v += 60;
  }
  if (!pawn_on_file(Side::pawn, file - 1) && !pawn_on_file(Side::pawn, file + 1)) {
    ++tally.isolated;
  } else if (!pawn_on_walk(*this, Side::pawn, s - 1, -F, behind) && !pawn_on_walk(*this, Side::pawn, s + 1, -F, behind)) {
    // No friendly pawn beside it or behind it on a neighbouring file.
    ++tally.backward;
  }
  v += (rank - 2) * central_weight<Side>(file);
  if (!pawn_on_walk(*this, Enemy::pawn, s + F, F, ahead) && !pawn_on_walk(*this, Enemy::pawn, s + F - 1, F, ahead) &&
      !pawn_on_walk(*this, Enemy::pawn, s + F + 1, F, ahead))
    v += 32 * rank * rank;
  return v;
}

// Doubled, isolated and backward penalties of Side on one file, in Side's favour.
namespace {

int file_penalties(const FileTally& own, bool enemy_on_file) {
  int v = 0;
  if (own.pawns == 2) v -= 200;
  else if (own.pawns == 3) v -= 400;
  else if (own.pawns == 4) v -= 800;
  v -= own.isolated * (enemy_on_file ? 250 : 300);
  v -= own.backward * (enemy_on_file ? 150 : 200);
  return v;
}

}  // namespace

int Evaluator::pawn_structure(uint32_t pawn_key_lo, uint32_t pawn_key_hi) {
  const bool use_cache = pawn_key_lo != 0 || pawn_key_hi != 0;
  EvalCacheEntry& entry = pawn_cache[pawn_key_lo & EVAL_CACHE_MASK];
  if (use_cache && entry.lo == pawn_key_lo && entry.hi == pawn_key_hi) return entry.score;

  int engine_score = 0, opp_score = 0;  // each in its side's favour
  for (int file = 1; file <= 8; ++file) {
    FileTally engine, opp;
    for (int s = 30 + file; s <= 80 + file; s += 10) {
      if (board[s] == E_PAWN) engine_score += pawn_terms<EngineEval>(s, engine);
      else if (board[s] == O_PAWN) opp_score += pawn_terms<OppEval>(s, opp);
    }
    engine_score += file_penalties(engine, opp.pawns > 0);
    opp_score += file_penalties(opp, engine.pawns > 0);
  }
  const int score = EngineEval::sign * engine_score + OppEval::sign * opp_score;

  if (use_cache) entry = {pawn_key_lo, pawn_key_hi, static_cast<int16_t>(score)};
  return score;
}

}  // namespace tamsin
