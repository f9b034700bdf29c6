// Side traits of the searches: on top of the generator traits, everything in
// which an engine-to-move node and an opponent-to-move node differ, the
// mirrored routines each calls included (child, null-move and quiescence
// searches, the capture test, quiet generation). Scores are always the
// engine's; the engine side raises alpha and cuts at beta, the opponent side
// lowers beta and cuts at alpha.
#pragma once
#include <cstdint>

#include "core/board.h"
#include "movegen/attack.h"
#include "movegen/generate.h"
#include "movegen/side.h"
#include "search/exchange.h"
#include "search/quiesce.h"
#include "search/search.h"
#include "search/search_state.h"
#include "search/tt.h"
#include "search/worker.h"

namespace tamsin {

struct OppNode;

struct EngineNode : EngineSide {
  using Enemy = OppNode;
  static constexpr int sign = 1;  // direction in which this side's scores improve
  static constexpr int side_code = SIDE_ENGINE;
  static constexpr int worst_score = -SCORE_INFINITY;

  // The bound the side improves and the bound at which it cuts.
  static int& own_bound(int& alpha, int&) { return alpha; }
  static int& cut_bound(int&, int& beta) { return beta; }

  // Engine pawns promote on 91..98.
  static bool promotes(int t) { return t > 90; }

  // The side to move captures the enemy king: the enemy's last move was illegal.
  static int king_capture_score(int q) { return ENGINE_WIN_SCORE - MATE_PLY_STEP * q; }

  // Is the own king attacked / does the side attack the enemy king.
  static int own_king_attacked(Worker& w) { return w.opp_attacks_square(w.engine_king_sq); }
  static int attacks_enemy_king(Worker& w) { return w.engine_attacks_square(w.opp_king_sq); }

  static void gen_all(Worker& w) { w.generate_engine_moves(); }
  static void gen_captures(Worker& w) { w.generate_engine_captures(); }
  static void gen_piece(Worker& w, GenMode m) { w.engine_piece_moves(m); }
  // Quiet moves, then one input poll: the engine's quiet phase is where the
  // search notices input and the clock.
  static void gen_quiets(Worker& w) { w.generate_engine_quiets(); }

  // The enemy's node after a move of this side, full width and at the horizon.
  static int child_search(Worker& w, int alpha, int beta, int m) { return w.search_opponent_node(beta, alpha, m); }
  static int child_quiesce(Worker& w, int alpha, int beta, int m) { return w.quiesce_opponent(beta, alpha, m); }
  // After a null move: the enemy searched with a one-point window at the cut bound.
  static int null_search(Worker& w, int cut, int m) { return w.search_opponent_node(cut, cut - 1, m); }
  static int null_quiesce(Worker& w, int cut, int m) { return w.quiesce_opponent(cut, cut - 1, m); }

  // Run with a capture of `victim` on sq made: whether the exchange there
  // lets the capture be searched (rejected outright beyond the ply limit).
  static int capture_test(Worker& w, int sq, int victim) { return w.engine_capture_test(sq, victim); }

  // The side is more than `margin` behind in material.
  static bool far_behind(int material, int margin) { return material < -margin; }

  // Score comparisons from the side's point of view.
  static bool better(int score, int bound) { return score > bound; }   // raises alpha
  static bool cuts(int score, int bound) { return score >= bound; }    // reaches beta
  static int plus(int v, int margin) { return v + margin; }           // v moved in the side's favour
  static int minus(int v, int margin) { return v - margin; }          // v moved against the side

  static void tt_store(Worker& w, int from, int to, int entry_bound, int other, int score) {
    w.tt_store_engine(from, to, entry_bound, other, score);
  }
  static void tt_delete(Worker& w, const Key& k) { w.tt_delete_engine(k.lo, k.hi); }
};

struct OppNode : OppSide {
  using Enemy = EngineNode;
  static constexpr int sign = -1;
  static constexpr int side_code = SIDE_OPPONENT;
  static constexpr int worst_score = SCORE_INFINITY;

  static int& own_bound(int&, int& beta) { return beta; }
  static int& cut_bound(int& alpha, int&) { return alpha; }

  // Opponent pawns promote on 21..28.
  static bool promotes(int t) { return t < 29; }

  static int king_capture_score(int q) { return MATE_PLY_STEP * q + ENGINE_LOSS_SCORE; }

  static int own_king_attacked(Worker& w) { return w.engine_attacks_square(w.opp_king_sq); }
  static int attacks_enemy_king(Worker& w) { return w.opp_attacks_square(w.engine_king_sq); }

  static void gen_all(Worker& w) { w.generate_opp_moves(); }
  static void gen_captures(Worker& w) { w.generate_opp_captures(); }
  static void gen_piece(Worker& w, GenMode m) { w.opp_piece_moves(m); }
  static void gen_quiets(Worker& w) { w.generate_opp_quiets(); }

  static int child_search(Worker& w, int alpha, int beta, int m) { return w.search_engine_node(alpha, beta, m); }
  static int child_quiesce(Worker& w, int alpha, int beta, int m) { return w.quiesce_engine(alpha, beta, m); }
  static int null_search(Worker& w, int cut, int m) { return w.search_engine_node(cut, cut + 1, m); }
  static int null_quiesce(Worker& w, int cut, int m) { return w.quiesce_engine(cut, cut + 1, m); }

  // No ply limit on the opponent's test.
  static int capture_test(Worker& w, int sq, int victim) { return w.opponent_capture_test(sq, victim); }

  static bool far_behind(int material, int margin) { return material > margin; }

  static bool better(int score, int bound) { return score < bound; }   // lowers beta
  static bool cuts(int score, int bound) { return score <= bound; }    // reaches alpha
  static int plus(int v, int margin) { return v - margin; }
  static int minus(int v, int margin) { return v + margin; }

  static void tt_store(Worker& w, int from, int to, int entry_bound, int other, int score) {
    w.tt_store_opponent(from, to, entry_bound, other, score);
  }
  static void tt_delete(Worker& w, const Key& k) { w.tt_delete_opponent(k.lo, k.hi); }
};

}  // namespace tamsin
