#include "search/search.h"

#include "book/learn.h"
#include "core/castle.h"
#include "core/geometry.h"
#include "eval/material_verdict.h"
#include "search/debug_checks.h"
#include "eval/eval.h"
#include "search/make.h"
#include "search/ordering.h"
#include "search/search_rules.h"
#include "search/search_side.h"
#include "search/search_state.h"
#include "search/tt.h"

namespace tamsin {

namespace {

// Margins of the selectivity rules.
constexpr int kFrontierMargin = 125;     // horizon futility, stand pat, quiet futility at d 1..2
constexpr int kLazyMargin = 250;         // material-only pruning at d 0..1
constexpr int kDeepLazyMargin = 425;     // material-only pruning at d 2..3
constexpr int kDeepStaticMargin = 300;   // pruning with the evaluation at d 2..3, quiet futility at d 3..4
constexpr int kNullBonusMargin = 100;    // null move one ply deeper when the static score clears the bound by this
constexpr int kExtensionMaterial = 500;  // no check extension when this far behind

enum class MoveKind { Hash, Capture, Killer, Castle, Quiet };
enum class Tried { Searched, Skipped, EndPhase, Cutoff };

// The locals of one node. `own` is the bound the side to move improves
// (alpha for the engine, beta for the opponent), `other` the bound it cuts at.
// A step that ends the node leaves its value in `result` and returns true.
template <class S>
struct Node {
  int alpha = 0, beta = 0, material = 0;
  int q = 0, d = 0;
  int entry_own = 0;       // the own bound as passed in
  int no_legal_move = 1;
  int hash_from = 0, hash_to = 0;
  int killer_tried_from = 0, killer_tried_to = 0;
  int best_from = 0, best_to = 0;
  int static_score = 0;    // the evaluation plus the material
  bool guarded = false;    // not in check and not right after a null move
  int result = 0;
  Key entry_hash, entry_pawn;

  int& own() { return S::own_bound(alpha, beta); }
  int& other() { return S::cut_bound(alpha, beta); }
  bool ends(int value) {
    result = value;
    return true;
  }
};

// A repetition of the position at ply p inside the search path: the entries
// 4, 6, ... plies earlier.
inline bool repeats_in_path(int p) {
  for (int i = p - 4; i > 0; i -= 2)
    if (key_history[i] == hash_key) return true;
  return false;
}

// Whether the piece generator in `mode` produces from -> to, generated into
// the node's block.
template <class S>
bool piece_has_move(int from, int to, GenMode mode) {
  const int start = block_start(ply);
  S::fill() = start;
  gen_from = from;
  S::gen_piece(mode);
  for (int i = start; i < S::fill(); ++i)
    if (move_from[i] == from && move_to[i] == to) return true;
  return false;
}

inline bool on_board_index(int sq) { return sq > 0 && sq < BOARD_CELLS; }

// Plays one move of the node, scores it and updates bounds and tables.
// `reduction` applies to quiet-phase moves only.
template <class S>
Tried try_move(Node<S>& n, int from, int to, MoveKind kind, int reduction) {
  const int q = n.q;
  const int d = n.d;
  TAMSIN_SNAPSHOT(before);
  MoveRecord r{from, to, 0, 0};
  int m = n.material;
  // Castling is the engine's alone: the opponent never castles in the search.
  if constexpr (S::is_engine) {
    if (kind == MoveKind::Castle) {
      move_from[block_start(q)] = move_to[block_start(q)] = from;
      make_castle_move(from);  // the material is unchanged
    }
  }
  if (kind != MoveKind::Castle) {
    if (kind == MoveKind::Hash || kind == MoveKind::Killer) {
      move_from[block_start(q)] = from;
      move_to[block_start(q)] = to;
    }
    m += make_move<S, MakeForm::Full>(from, to, r);
  }
  const bool quiet = kind == MoveKind::Castle || kind == MoveKind::Killer || kind == MoveKind::Quiet ||
                     (kind == MoveKind::Hash && r.victim == EMPTY);
  auto unmake = [&] {
    // As above: only the engine has a castling move to undo.
    if constexpr (S::is_engine) {
      if (kind == MoveKind::Castle) {
        unmake_castle_move(from, n.entry_hash, n.entry_pawn);
        TAMSIN_CHECK_RESTORED(before, "castling unmake");
        return;
      }
    }
    unmake_move<S>(r);
    hash_key = n.entry_hash;
    pawn_key = n.entry_pawn;
    TAMSIN_CHECK_RESTORED(before, "search unmake");
  };

  int score;
  if (d > 0) {
    if (reduction > 0) {
      depth_limit -= reduction;
      score = S::child_search(n.alpha, n.beta, m);
      depth_limit += reduction;
      // A reduced move that beats the bound is searched again at full depth.
      if (S::better(score, n.own())) score = S::child_search(n.alpha, n.beta, m);
    } else {
      score = S::child_search(n.alpha, n.beta, m);
    }
    // A move after which the own king is not attacked proves a legal move
    // exists. Castling does not count.
    if (n.no_legal_move && kind != MoveKind::Castle && !S::own_king_attacked()) n.no_legal_move = 0;
  } else {
    // Horizon futility: searched only if the static score of the move clears
    // the own bound by the frontier margin.
    if (!S::better(S::plus(static_eval[q] + m, kFrontierMargin), n.own())) {
      unmake();
      return kind == MoveKind::Capture ? Tried::EndPhase : Tried::Skipped;
    }
    // Exchange test for a capture by a bigger piece, except a pawn reaching
    // the last rank.
    if (kind == MoveKind::Capture && piece_value[r.victim] < piece_value[r.piece] &&
        !(r.piece == S::pawn && S::promotes(to)) && !S::capture_test(to, r.victim)) {
      unmake();
      return Tried::Skipped;
    }
    score = S::child_quiesce(n.alpha, n.beta, m);
  }
  unmake();

  if (!S::better(score, n.own())) return Tried::Searched;
  if (quiet) {
    reward_history(from, to, d);
    // The killer phase does not rewrite the killer.
    if (kind != MoveKind::Killer) {
      killer_from[q] = from;
      killer_to[q] = to;
    }
  }
  if (S::cuts(score, n.other())) {
    S::tt_store(from, to, n.entry_own, n.other(), score);
    n.result = score;
    return Tried::Cutoff;
  }
  record_pv(from, to);
  n.own() = score;
  n.best_from = from;
  n.best_to = to;
  return Tried::Searched;
}

// 3. Legality of the previous move: the side that just moved was in check
// and its king is still attacked.
template <class S>
inline bool previous_move_illegal(Node<S>& n) {
  return in_check[n.q - 1] && S::attacks_enemy_king() && n.ends(S::king_capture_score(n.q));
}

// 4. Repetition inside the search path: a draw, and neither this position's
// entry nor its parent's may keep a score that came from the repeated line.
template <class S>
inline bool repetition(Node<S>& n) {
  const int q = n.q;
  key_history[q] = hash_key;
  in_check[q] = 0;
  if (!repeats_in_path(q)) return false;
  S::tt_delete(hash_key);
  S::Enemy::tt_delete(key_history[q - 1]);
  return n.ends(0);
}

// 5. Check, and its extension (withheld when far behind). Sets the node's
// remaining depth.
template <class S>
inline void check_extension(Node<S>& n, int& extension) {
  const int q = n.q;
  if (!null_move_made[q - 1] && S::own_king_attacked()) {
    in_check[q] = 1;
    n.no_legal_move = 0;
    if (!S::far_behind(n.material, kExtensionMaterial)) {
      ++depth_limit;
      extension = 1;
    }
  }
  n.d = depth_limit - q;
}

// 6. Learning table: it holds positions with the engine to move only (the
// root stores them), so only engine nodes read it.
template <class S>
inline bool learned(Node<S>& n) {
  if constexpr (S::is_engine) {
    const int i = learn_index(hash_key.lo);
    if (learn_key[i] == static_cast<int64_t>(static_cast<int32_t>(hash_key.lo)) && learn_depth[i] >= n.d) {
      pv_from[n.q][0] = 0;
      return n.ends(learn_score[i]);
    }
  }
  return false;
}

// 7. Table probe: a cutoff, or a narrower window and the move to try first.
template <class S>
inline bool table_cutoff(Node<S>& n) {
  int score = 0;
  if (tt_probe_node(S::side_code, n.d, n.alpha, n.beta, score, n.hash_from, n.hash_to) != ProbeResult::Cutoff)
    return false;
  pv_from[n.q][0] = 0;
  return n.ends(score);
}

// 8. Enhanced transposition cutoff: does some move lead to a table entry that
// refutes the window at once?
template <class S>
bool transposition_cutoff(Node<S>& n) {
  const int q = n.q;
  S::gen_all();
  if (S::king_capture_flag()) return n.ends(S::king_capture_score(q));
  const int start = block_start(q);
  const int end = S::fill();
  for (int i = start; i <= end; ++i) {
    TAMSIN_SNAPSHOT(before);
    MoveRecord r;
    make_move<S, MakeForm::Light>(move_from[i], move_to[i], r);
    ++node_count;
    ply = q + 1;
    pv_from[q + 1][0] = 0;
    int score;
    bool decided = false;
    // Engine only: in check, a move that leaves its king attacked scores as
    // the loss it is, with no table read; the opponent's moves all read it.
    if constexpr (S::is_engine) {
      if (in_check[q] == 1 && S::own_king_attacked()) {
        score = S::Enemy::king_capture_score(q + 1);
        decided = true;
      }
    }
    if (!decided) {
      key_history[q + 1] = hash_key;
      in_check[q + 1] = 0;
      if (repeats_in_path(q + 1)) {
        score = 0;
        decided = true;
      }
    }
    if (!decided) {
      // A checking move extends the probe by one ply, whatever the material.
      int probe_extension = 0;
      if (!null_move_made[q] && S::attacks_enemy_king()) {
        in_check[q + 1] = 1;
        probe_extension = 1;
        depth_limit += 1;
      }
      // The child's entry, or the side's worst score when none decides.
      score = tt_child_score(S::Enemy::side_code, depth_limit - (q + 1), n.alpha, n.beta, S::worst_score);
      depth_limit -= probe_extension;
    }
    ply = q;
    unmake_move<S>(r);
    hash_key = n.entry_hash;
    TAMSIN_CHECK_RESTORED(before, "transposition cutoff unmake");
    if (S::cuts(score, n.other())) return n.ends(score);
  }
  return false;
}

// 9. Static pruning: the node returns its cut bound when the material, then
// the static score, lowered by a margin that grows with the depth, still
// reaches it; at the horizon, stand pat. Evaluates the position.
template <class S>
inline bool static_cutoff(Node<S>& n) {
  const int q = n.q, d = n.d;
  int& own = n.own();
  const int other = n.other();
  const bool guarded = n.guarded = in_check[q] == 0 && null_move_made[q - 1] == 0;
  if (d == 0 && S::cuts(S::minus(n.material, kLazyMargin), other)) return n.ends(other);
  if (guarded && d == 1 && S::cuts(S::minus(n.material, kLazyMargin), other)) return n.ends(other);
  if (guarded && (d == 2 || d == 3) && S::cuts(S::minus(n.material, kDeepLazyMargin), other)) return n.ends(other);
  const int e = evaluate(hash_key.lo, hash_key.hi, pawn_key.lo, pawn_key.hi);
  static_eval[q] = e;
  const int score = n.static_score = e + n.material;
  if (d == 0 && S::cuts(S::minus(score, kFrontierMargin), other)) return n.ends(other);
  if (guarded && d == 1 && S::cuts(S::minus(score, kFrontierMargin), other)) return n.ends(other);
  if (guarded && (d == 2 || d == 3) && S::cuts(S::minus(score, kDeepStaticMargin), other)) return n.ends(other);
  if (d == 0) {
    // Stand pat, when the static score comes within the frontier margin of
    // the own bound; then futility against the enemy queen's value.
    if (S::better(S::plus(score, kFrontierMargin), own)) {
      if (S::cuts(score, other)) return n.ends(other);
      if (S::better(score, own)) own = score;
    }
    if (!S::better(S::plus(score, material_value[S::Enemy::queen]), own)) return n.ends(own);
  }
  return false;
}

// 10. Null move: a side that still reaches its cut bound after passing needs
// no deeper look.
template <class S>
inline bool null_move_cutoff(Node<S>& n) {
  const int q = n.q, d = n.d;
  const int other = n.other();
  if (!(d >= 1 && n.guarded && null_move_material_ok<S>(d))) return false;
  // One ply more when the static score clears the bound by the bonus margin.
  const int reduction = null_move_reduction(d, S::cuts(S::minus(n.static_score, kNullBonusMargin), other));
  depth_limit -= reduction;
  null_move_made[q] = 1;
  const int v = ply <= depth_limit - 1 ? S::null_search(other, n.material) : S::null_quiesce(other, n.material);
  depth_limit += reduction;
  null_move_made[q] = 0;
  return S::cuts(v, other) && n.ends(v);
}

// 11. Hash move, verified against the moves of its piece.
template <class S>
inline bool hash_move_cutoff(Node<S>& n) {
  const int hf = n.hash_from, ht = n.hash_to;
  return on_board_index(hf) && on_board_index(ht) && S::owns(board[hf]) && !S::owns(board[ht]) &&
         piece_has_move<S>(hf, ht, n.d > 0 ? GenMode::All : GenMode::Captures) &&
         try_move(n, hf, ht, MoveKind::Hash, 0) == Tried::Cutoff;
}

// 12. Captures and promotion pushes, best ordered first; at the horizon the
// first capture below the futility margin ends the phase.
template <class S>
inline bool capture_cutoff(Node<S>& n) {
  S::gen_captures();
  if (S::king_capture_flag()) return n.ends(S::king_capture_score(n.q));
  const int hf = n.hash_from, ht = n.hash_to;
  const int start = block_start(n.q);
  const int end = S::fill();
  for (int k = end - start + 1; k > 0; --k) {
    const int slot = pick_move(start, end);
    if (slot < 0) break;
    const int from = move_from[slot], to = move_to[slot];
    if (hf != 0 && from == hf && to == ht) continue;
    const Tried t = try_move(n, from, to, MoveKind::Capture, 0);
    if (t == Tried::Cutoff) return true;
    if (t == Tried::EndPhase) break;
  }
  return false;
}

// 14. Killer, when it is a quiet move of the side's piece here.
template <class S>
inline bool killer_cutoff(Node<S>& n) {
  const int q = n.q;
  const int kf = killer_from[q], kt = killer_to[q];
  if (!(kf != 0 && on_board_index(kf) && on_board_index(kt) && board[kt] == EMPTY && kf != n.hash_from &&
        kt != n.hash_to && S::owns(board[kf]) && piece_has_move<S>(kf, kt, GenMode::Quiet)))
    return false;
  n.killer_tried_from = kf;
  n.killer_tried_to = kt;
  return try_move(n, kf, kt, MoveKind::Killer, 0) == Tried::Cutoff;
}

// 15. Castling, king side first.
inline bool castling_cutoff(Node<EngineNode>& n) {
  const int king_side = engine_castle_code(true);
  const int queen_side = engine_castle_code(false);
  if ((castle_rights & CASTLE_KING_SIDE_BIT) && castle_allowed(king_side) &&
      try_move(n, king_side, king_side, MoveKind::Castle, 0) == Tried::Cutoff)
    return true;
  return (castle_rights & CASTLE_QUEEN_SIDE_BIT) && castle_allowed(queen_side) &&
         try_move(n, queen_side, queen_side, MoveKind::Castle, 0) == Tried::Cutoff;
}

// 16. Quiet moves, history ordered, late ones reduced. Near the horizon,
// when the static score is a margin short of the own bound, only checking
// moves are tried, and the node may no longer claim stalemate.
template <class S>
inline bool quiet_cutoff(Node<S>& n) {
  const int q = n.q, d = n.d;
  S::gen_quiets();
  const int start = block_start(q);
  const int end = S::fill();
  const int score = static_eval[q] + n.material;
  bool prune = false;
  if (d == 1 || d == 2) prune = !S::better(S::plus(score, kFrontierMargin), n.own());
  else if (d == 3 || d == 4) prune = !S::better(S::plus(score, kDeepStaticMargin), n.own());
  if (prune) n.no_legal_move = 0;
  const int enemy_king = S::enemy_king_sq();
  const int hf = n.hash_from, ht = n.hash_to;
  for (int pick = 0; pick <= end - start; ++pick) {
    const int slot = pick_move(start, end);
    if (slot < 0) break;
    const int from = move_from[slot], to = move_to[slot];
    if (prune && !attacks(board[from], to, enemy_king)) continue;
    if (hf != 0 && from == hf && to == ht) continue;
    if (n.killer_tried_from != 0 && from == n.killer_tried_from && to == n.killer_tried_to) continue;
    const int reduction =
        late_move_reduction(d, pick, in_check[q] == 1, n.alpha == root_alpha && n.beta == root_beta);
    if (try_move(n, from, to, MoveKind::Quiet, reduction) == Tried::Cutoff) return true;
    if (stop_search) break;
  }
  return false;
}

// 17. End of node: the material verdict, stalemate, the table store.
template <class S>
inline int end_of_node(Node<S>& n) {
  const int q = n.q;
  int& own = n.own();
  if (in_check[q] == 0 && endgame_rules) {
    const int verdict = material_verdict();
    if (verdict == VERDICT_DRAW) return 0;
    // The own bound is capped at 0 when the engine cannot win and raised to
    // 0 when the opponent cannot.
    if (verdict == VERDICT_ENGINE_CANNOT_WIN && own > 0) own = 0;
    if (verdict == VERDICT_OPPONENT_CANNOT_WIN && own < 0) own = 0;
  }
  if (n.no_legal_move && ply < depth_limit && in_check[q] == 0) return 0;  // stalemate
  // Without improvement the store carries no move: what the store makes of a
  // score equal to the entry bound is the bound the node proved.
  const bool improved = own != n.entry_own;
  S::tt_store(improved ? n.best_from : 0, improved ? n.best_to : 0, n.entry_own, n.other(), own);
  return own;
}

// Steps 3 to 17 of a node at ply q (entered already). Returns the node's
// value; the caller undoes the check extension and the ply.
template <class S>
int node_body(Node<S>& n, int& extension) {
  TAMSIN_CHECK_KEYS("search node");
  if (previous_move_illegal(n) || repetition(n)) return n.result;
  check_extension(n, extension);
  if (learned(n) || table_cutoff(n)) return n.result;
  if (n.d > 4 && transposition_cutoff(n)) return n.result;
  if (static_cutoff(n) || null_move_cutoff(n)) return n.result;
  if (hash_move_cutoff(n) || capture_cutoff(n)) return n.result;
  // 13. The horizon node tries nothing else.
  if (n.d > 0) {
    if (killer_cutoff(n)) return n.result;
    // Castling is the engine's alone: the opponent never castles in the search.
    if constexpr (S::is_engine) {
      if (castling_cutoff(n)) return n.result;
    }
    if (quiet_cutoff(n)) return n.result;
  }
  return end_of_node(n);
}

template <class S>
int search_node(int alpha, int beta, int material) {
  // 1. Ply limit, or a front end's stop: the node's cut bound, which the
  //    caller cannot prefer. A search stopped so unwinds at once; the root
  //    drops the score of the move it was searching and the table takes no
  //    stores.
  if (ply > MAX_SEARCH_PLY || stop_search == STOP_AT_ONCE) return S::cut_bound(alpha, beta);
  // 2. Entry.
  ++node_count;
  Node<S> n;
  n.alpha = alpha;
  n.beta = beta;
  n.material = material;
  n.q = ++ply;
  if (n.q > deepest_ply) deepest_ply = n.q;
  pv_from[n.q][0] = 0;
  opp_in_check_flag = 0;
  in_check_flag = 0;
  n.entry_hash = hash_key;
  n.entry_pawn = pawn_key;
  n.entry_own = n.own();
  int extension = 0;
  const int result = node_body(n, extension);
  depth_limit -= extension;
  ply = n.q - 1;
  return result;
}

}  // namespace

int search_engine_node(int alpha, int beta, int material) { return search_node<EngineNode>(alpha, beta, material); }
int search_opponent_node(int beta, int alpha, int material) { return search_node<OppNode>(alpha, beta, material); }

}  // namespace tamsin
