#include "search/search.h"

#include "book/learn.h"
#include "core/geometry.h"
#include "eval/material_verdict.h"
#include "search/debug_checks.h"
#include "eval/eval.h"
#include "search/exchange.h"
#include "search/make.h"
#include "search/ordering.h"
#include "search/quiesce.h"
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
template <class S>
struct Node {
  int alpha = 0, beta = 0, material = 0;
  int q = 0, d = 0;
  int entry_own = 0;       // the own bound as passed in
  int no_legal_move = 1;
  int hash_from = 0, hash_to = 0;
  int best_from = 0, best_to = 0;
  int result = 0;
  Key entry_hash, entry_pawn;

  int& own() { return S::is_engine ? alpha : beta; }
  int& other() { return S::is_engine ? beta : alpha; }
};

// The child search after a move of side S below the horizon.
template <class S>
inline int child_search(int alpha, int beta, int m) {
  // Engine: search_opponent_node(beta, alpha, m); opponent: search_engine_node(alpha, beta, m).
  if constexpr (S::is_engine) return search_opponent_node(beta, alpha, m);
  else return search_engine_node(alpha, beta, m);
}

// The child after a move of side S at the horizon.
template <class S>
inline int child_quiesce(int alpha, int beta, int m) {
  // Engine: quiesce_opponent(beta, alpha, m); opponent: quiesce_engine(alpha, beta, m).
  if constexpr (S::is_engine) return quiesce_opponent(beta, alpha, m);
  else return quiesce_engine(alpha, beta, m);
}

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
      score = child_search<S>(n.alpha, n.beta, m);
      depth_limit += reduction;
      // A reduced move that beats the bound is searched again at full depth.
      if (S::better(score, n.own())) score = child_search<S>(n.alpha, n.beta, m);
    } else {
      score = child_search<S>(n.alpha, n.beta, m);
    }
    // A move after which the own king is not attacked proves a legal move
    // exists (engine: opp_attacks_square(engine_king_sq), opponent:
    // engine_attacks_square(opp_king_sq)). Castling does not count.
    if (n.no_legal_move && kind != MoveKind::Castle && !S::own_king_attacked()) n.no_legal_move = 0;
  } else {
    // Horizon futility. Engine: searched only if static_eval + m + 125 > alpha;
    // opponent: only if static_eval + m - 125 < beta.
    if (!S::better(S::plus(static_eval[q] + m, kFrontierMargin), n.own())) {
      unmake();
      return kind == MoveKind::Capture ? Tried::EndPhase : Tried::Skipped;
    }
    // Exchange test for a capture by a bigger piece, except a pawn reaching
    // the last rank (engine 91..98, opponent 21..28).
    if (kind == MoveKind::Capture && piece_value[r.victim] < piece_value[r.piece] &&
        !(r.piece == S::pawn && S::promotes(to))) {
      int accepted;
      if constexpr (S::is_engine) accepted = engine_capture_test(to, r.victim);
      else accepted = opponent_capture_test(to, r.victim);
      if (!accepted) {
        unmake();
        return Tried::Skipped;
      }
    }
    score = child_quiesce<S>(n.alpha, n.beta, m);
  }
  unmake();

  // Engine: better is score > alpha, cutoff score >= beta; opponent: better
  // is score < beta, cutoff score <= alpha.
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
    // Engine: tt_store_engine(from, to, entry alpha, beta, score); opponent:
    // tt_store_opponent(from, to, entry beta, alpha, score).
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

// Enhanced transposition cutoff: does some move lead to a table entry that
// refutes the window at once? Returns true with n.result set when the node
// ends here.
template <class S>
bool transposition_cutoff(Node<S>& n) {
  const int q = n.q;
  // Engine: generate_engine_moves; opponent: generate_opp_moves.
  S::gen_all();
  if (S::king_capture_flag()) {
    n.result = S::king_capture_score(q);
    return true;
  }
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
    if constexpr (S::is_engine) {
      // Engine side only: a move that leaves the king in check is passed over
      // with the loss score of the child.
      if (in_check[q] == 1 && opp_attacks_square(engine_king_sq)) {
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
      // The child's bucket and side code; engine side -32000, opponent +32000
      // when no entry decides.
      score = tt_child_score(S::Enemy::side_code, depth_limit - (q + 1), n.alpha, n.beta, S::worst_score);
      depth_limit -= probe_extension;
    }
    ply = q;
    unmake_move<S>(r);
    hash_key = n.entry_hash;
    TAMSIN_CHECK_RESTORED(before, "transposition cutoff unmake");
    if (S::cuts(score, n.other())) {
      n.result = score;
      return true;
    }
  }
  return false;
}

// Steps 3 to 17 of a node at ply q (entered already). Returns the node's
// value; the caller undoes the check extension and the ply.
template <class S>
int node_body(Node<S>& n, int& extension) {
  const int q = n.q;
  int& own = n.own();
  int& other = n.other();

  TAMSIN_CHECK_KEYS("search node");

  // 3. Legality of the previous move: the side that just moved was in check
  // and its king is still attacked. Engine 10000 - 7q, opponent 7q - 20000.
  if (in_check[q - 1] && S::attacks_enemy_king()) return S::king_capture_score(q);

  // 4. Repetition inside the search path.
  key_history[q] = hash_key;
  in_check[q] = 0;
  if (repeats_in_path(q)) {
    // Engine: tt_delete_engine(key), tt_delete_opponent(parent key);
    // opponent: tt_delete_opponent(key), tt_delete_engine(parent key).
    S::tt_delete(hash_key);
    S::Enemy::tt_delete(key_history[q - 1]);
    return 0;
  }

  // 5. Check, and its extension.
  if (!null_move_made[q - 1] && S::own_king_attacked()) {
    in_check[q] = 1;
    n.no_legal_move = 0;
    bool withheld;
    // Withheld when far behind: engine material < -500, opponent material > 500.
    if constexpr (S::is_engine) withheld = n.material < -kExtensionMaterial;
    else withheld = n.material > kExtensionMaterial;
    if (!withheld) {
      ++depth_limit;
      extension = 1;
    }
  }
  const int d = n.d = depth_limit - q;

  // 6. Learning table: engine side only.
  if constexpr (S::is_engine) {
    const int i = learn_index(hash_key.lo);
    if (learn_key[i] == static_cast<int64_t>(static_cast<int32_t>(hash_key.lo)) && learn_depth[i] >= d) {
      pv_from[q][0] = 0;
      return learn_score[i];
    }
  }

  // 7. Table probe: engine bucket +1 / side 1, opponent bucket +2 / side 2.
  {
    int score = 0, slot = -1;
    const TTBucket* b = nullptr;
    const ProbeResult pr = tt_probe(S::side_code, d, n.alpha, n.beta, score, slot, b);
    if (pr == ProbeResult::Cutoff) {
      pv_from[q][0] = 0;
      return score;
    }
    if (slot >= 0) {
      n.hash_from = b->from[slot];
      n.hash_to = b->to[slot];
    } else if (b->key[0] == hash_key && b->side[0] == S::side_code && b->from[0] != 0) {
      n.hash_from = b->from[0];
      n.hash_to = b->to[0];
    } else if (b->key[1] == hash_key && b->side[1] == S::side_code) {
      n.hash_from = b->from[1];
      n.hash_to = b->to[1];
    }
  }

  // 8. Enhanced transposition cutoff.
  if (d > 4 && transposition_cutoff(n)) return n.result;

  // 9. Static pruning. Engine: return beta when the (margin-lowered) score
  // reaches beta; opponent: return alpha when the (margin-raised) score
  // reaches alpha.
  const bool guarded = in_check[q] == 0 && null_move_made[q - 1] == 0;
  if (d == 0 && S::cuts(S::minus(n.material, kLazyMargin), other)) return other;
  if (guarded && d == 1 && S::cuts(S::minus(n.material, kLazyMargin), other)) return other;
  if (guarded && (d == 2 || d == 3) && S::cuts(S::minus(n.material, kDeepLazyMargin), other)) return other;
  const int e = evaluate(hash_key.lo, hash_key.hi, pawn_key.lo, pawn_key.hi);
  static_eval[q] = e;
  const int s = e + n.material;
  if (d == 0 && S::cuts(S::minus(s, kFrontierMargin), other)) return other;
  if (guarded && d == 1 && S::cuts(S::minus(s, kFrontierMargin), other)) return other;
  if (guarded && (d == 2 || d == 3) && S::cuts(S::minus(s, kDeepStaticMargin), other)) return other;
  if (d == 0) {
    // Stand pat. Engine: if alpha < s + 125, s >= beta returns beta and
    // s > alpha raises alpha; then s + material_value[21] <= alpha returns
    // alpha. Opponent: if s - 125 < beta, s <= alpha returns alpha and
    // s < beta lowers beta; then s - material_value[12] >= beta returns beta.
    if (S::better(S::plus(s, kFrontierMargin), own)) {
      if (S::cuts(s, other)) return other;
      if (S::better(s, own)) own = s;
    }
    if (!S::better(S::plus(s, material_value[S::Enemy::queen]), own)) return own;
  }

  // 10. Null move.
  if (d >= 1 && guarded && null_move_material_ok<S>(d)) {
    // One ply more when the static score clears the bound by 100 (engine
    // e + material - 100 >= beta, opponent e + material + 100 <= alpha).
    const int reduction = null_move_reduction(d, S::cuts(S::minus(s, kNullBonusMargin), other));
    depth_limit -= reduction;
    null_move_made[q] = 1;
    int v;
    // A one-point window at the node's cut bound: engine
    // search_opponent_node(beta, beta - 1), opponent search_engine_node(alpha, alpha + 1).
    if (ply <= depth_limit - 1) {
      if constexpr (S::is_engine) v = search_opponent_node(n.beta, n.beta - 1, n.material);
      else v = search_engine_node(n.alpha, n.alpha + 1, n.material);
    } else {
      if constexpr (S::is_engine) v = quiesce_opponent(n.beta, n.beta - 1, n.material);
      else v = quiesce_engine(n.alpha, n.alpha + 1, n.material);
    }
    depth_limit += reduction;
    null_move_made[q] = 0;
    if (S::cuts(v, other)) return v;
  }

  // 11. Hash move, verified against the moves of its piece.
  const int hf = n.hash_from, ht = n.hash_to;
  if (on_board_index(hf) && on_board_index(ht) && S::owns(board[hf]) && !S::owns(board[ht]) &&
      piece_has_move<S>(hf, ht, d > 0 ? GenMode::All : GenMode::Captures)) {
    if (try_move(n, hf, ht, MoveKind::Hash, 0) == Tried::Cutoff) return n.result;
  }

  // 12. Captures and promotion pushes. Engine: generate_engine_captures and
  // opp_in_check_flag; opponent: generate_opp_captures and in_check_flag.
  S::gen_captures();
  if (S::king_capture_flag()) return S::king_capture_score(q);
  {
    const int start = block_start(q);
    const int end = S::fill();
    for (int k = end - start + 1; k > 0; --k) {
      const int slot = pick_move(start, end);
      if (slot < 0) break;
      const int from = move_from[slot], to = move_to[slot];
      if (hf != 0 && from == hf && to == ht) continue;
      const Tried t = try_move(n, from, to, MoveKind::Capture, 0);
      if (t == Tried::Cutoff) return n.result;
      if (t == Tried::EndPhase) break;
    }
  }

  // 13. The horizon node tries nothing else.
  if (d > 0) {
    // 14. Killer.
    int searched_killer_from = 0, searched_killer_to = 0;
    const int kf = killer_from[q], kt = killer_to[q];
    if (kf != 0 && on_board_index(kf) && on_board_index(kt) && board[kt] == EMPTY && kf != hf && kt != ht &&
        S::owns(board[kf]) && piece_has_move<S>(kf, kt, GenMode::Quiet)) {
      searched_killer_from = kf;
      searched_killer_to = kt;
      if (try_move(n, kf, kt, MoveKind::Killer, 0) == Tried::Cutoff) return n.result;
    }

    // 15. Castling: engine side only; the opponent never castles in the search.
    if constexpr (S::is_engine) {
      const int king_side = engine_colour == WHITE ? CASTLE_WHITE_KING : CASTLE_BLACK_KING;
      const int queen_side = engine_colour == WHITE ? CASTLE_WHITE_QUEEN : CASTLE_BLACK_QUEEN;
      if ((castle_rights & 1) && castle_allowed(king_side) &&
          try_move(n, king_side, king_side, MoveKind::Castle, 0) == Tried::Cutoff)
        return n.result;
      if ((castle_rights & 2) && castle_allowed(queen_side) &&
          try_move(n, queen_side, queen_side, MoveKind::Castle, 0) == Tried::Cutoff)
        return n.result;
    }

    // 16. Quiet moves. Engine: generate_engine_quiets, which also polls
    // input and time; opponent: its list in quiet mode, no polling.
    if constexpr (S::is_engine) generate_engine_quiets();
    else generate_opp_quiets();
    const int start = block_start(q);
    const int end = S::fill();
    // Quiet-move futility. Engine: s <= alpha - 125 (d 1, 2) or alpha - 300
    // (d 3, 4); opponent: s >= beta + 125 or beta + 300.
    const int sq_score = static_eval[q] + n.material;
    bool prune = false;
    if (d == 1 || d == 2) prune = !S::better(S::plus(sq_score, kFrontierMargin), own);
    else if (d == 3 || d == 4) prune = !S::better(S::plus(sq_score, kDeepStaticMargin), own);
    if (prune) n.no_legal_move = 0;
    const int enemy_king = S::enemy_king_sq();
    for (int pick = 0; pick <= end - start; ++pick) {
      const int slot = pick_move(start, end);
      if (slot < 0) break;
      const int from = move_from[slot], to = move_to[slot];
      if (prune && !attacks(board[from], to, enemy_king)) continue;
      if (hf != 0 && from == hf && to == ht) continue;
      if (searched_killer_from != 0 && from == searched_killer_from && to == searched_killer_to) continue;
      const int reduction =
          late_move_reduction(d, pick, in_check[q] == 1, n.alpha == root_alpha && n.beta == root_beta);
      if (try_move(n, from, to, MoveKind::Quiet, reduction) == Tried::Cutoff) return n.result;
      if (stop_search) break;
    }
  }

  // 17. End of node.
  if (in_check[q] == 0 && endgame_rules) {
    const int verdict = material_verdict();
    if (verdict == VERDICT_DRAW) return 0;
    // The own bound (alpha for the engine, beta for the opponent) is capped
    // at 0 when the engine cannot win and raised to 0 when the opponent cannot.
    if (verdict == VERDICT_ENGINE_CANNOT_WIN && own > 0) own = 0;
    if (verdict == VERDICT_OPPONENT_CANNOT_WIN && own < 0) own = 0;
  }
  if (n.no_legal_move && ply < depth_limit && in_check[q] == 0) return 0;  // stalemate
  // Without improvement the store is, for the engine, bound 2 with the entry
  // alpha (bound 3 with beta when alpha >= beta), and for the opponent bound
  // 3 with the entry beta (bound 2 with alpha when alpha >= beta), with no
  // move: exactly what the store makes of a score equal to the entry bound.
  const bool improved = own != n.entry_own;
  S::tt_store(improved ? n.best_from : 0, improved ? n.best_to : 0, n.entry_own, other, own);
  return own;
}

template <class S>
int search_node(int alpha, int beta, int material) {
  // 1. Ply limit, or a search told to stop: the caller's own bound (engine
  //    beta, opponent alpha). A stopped search thus unwinds at once; the root
  //    drops the score of the move it was searching and the table takes no
  //    stores.
  if (ply > MAX_SEARCH_PLY || stop_search != 0) return S::is_engine ? beta : alpha;
  // 2. Entry.
  ++node_count;
  Node<S> n;
  n.alpha = alpha;
  n.beta = beta;
  n.material = material;
  n.q = ++ply;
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
