#include "search/quiesce.h"

#include "search/debug_checks.h"
#include "eval/eval.h"
#include "search/make.h"
#include "search/ordering.h"
#include "search/search_side.h"
#include "search/search_state.h"
#include "search/tt.h"

namespace tamsin {

namespace {

constexpr int kLazyMargin = 250;
constexpr int kDeltaMargin = 125;

// The body of a quiescence node at ply q (already entered). `own` is the
// bound the side to move improves (alpha for the engine, beta for the
// opponent), `other` the bound it cuts at.
template <class S>
int quiesce_body(int alpha, int beta, int material, int q) {
  int& own = S::own_bound(alpha, beta);
  int& other = S::cut_bound(alpha, beta);
  const Key entry_hash = hash_key, entry_pawn = pawn_key;
  TAMSIN_CHECK_KEYS("quiescence node");

  // Illegal previous move: the enemy was in check and still is.
  if (in_check[q - 1] && S::attacks_enemy_king()) return S::king_capture_score(q);
  ++node_count;
  in_check[q] = 0;

  // Table probe, read only.
  {
    int score = 0;
    if (tt_probe_window(S::side_code, depth_limit - q, alpha, beta, score) == ProbeResult::Cutoff) return score;
  }

  // Lazy cut: the material alone, less a margin, reaches the cut bound.
  if (S::cuts(S::minus(material, kLazyMargin), other)) return other;

  const int e = evaluate(hash_key.lo, hash_key.hi, pawn_key.lo, pawn_key.hi);
  static_eval[q] = e;
  const int stand = e + material;
  // Stand pat: the static score cuts or becomes the own bound.
  if (S::cuts(stand, other)) return other;
  if (S::better(stand, own)) own = stand;
  // Futility: not even winning the enemy queen would improve the own bound.
  if (!S::better(S::plus(stand, material_value[S::Enemy::queen]), own)) return own;

  S::gen_captures();
  if (S::king_capture_flag()) return S::king_capture_score(q);
  const int start = block_start(q);
  const int end = S::fill();
  if (end < start) return own;

  for (int n = end - start + 1; n > 0; --n) {
    const int slot = pick_move(start, end);
    if (slot < 0) break;
    TAMSIN_SNAPSHOT(before);
    MoveRecord r;
    // Material after the capture; a pawn reaching the last rank becomes a queen.
    const int m = material + make_move<S, MakeForm::Full>(move_from[slot], move_to[slot], r);
    auto unmake = [&] {
      unmake_move<S>(r);
      hash_key = entry_hash;
      pawn_key = entry_pawn;
      TAMSIN_CHECK_RESTORED(before, "quiescence unmake");
    };
    // Delta: the capture's static score, plus a margin, does not improve the
    // own bound. Later picks are no better.
    if (!S::better(S::plus(static_eval[q] + m, kDeltaMargin), own)) {
      unmake();
      return own;
    }
    // Exchange filter for a capture by a bigger piece, except a pawn reaching
    // the last rank.
    if (piece_value[r.victim] < piece_value[r.piece] && !(r.piece == S::pawn && S::promotes(r.to)) &&
        !S::capture_test(r.to, r.victim)) {
      unmake();
      continue;
    }
    const int score = S::child_quiesce(alpha, beta, m);
    unmake();
    if (S::better(score, own)) {
      own = score;
      if (S::cuts(own, other)) break;
      record_pv(r.from, r.to);
    }
  }
  return own;
}

template <class S>
int quiesce(int alpha, int beta, int material) {
  // The ply limit returns the node's cut bound, which the caller cannot prefer.
  if (ply > MAX_SEARCH_PLY) return S::cut_bound(alpha, beta);
  const int q = ++ply;
  if (q > deepest_ply) deepest_ply = q;
  pv_from[q][0] = 0;
  const int result = quiesce_body<S>(alpha, beta, material, q);
  ply = q - 1;
  return result;
}

}  // namespace

int quiesce_engine(int alpha, int beta, int material) { return quiesce<EngineNode>(alpha, beta, material); }
int quiesce_opponent(int beta, int alpha, int material) { return quiesce<OppNode>(alpha, beta, material); }

}  // namespace tamsin
