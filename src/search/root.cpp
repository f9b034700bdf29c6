#include "search/root.h"

#include <utility>

#include "book/learn.h"
#include "core/board.h"
#include "core/position_history.h"
#include "eval/eval.h"
#include "movegen/attack.h"
#include "core/castle.h"
#include "search/debug_checks.h"
#include "search/make.h"
#include "search/search_side.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/search_state.h"

namespace tamsin {

int32_t move_material[MOVE_STORE_SIZE + 1];
RootChildSearch root_child_search = search_opponent_node;
RootMoveHook root_move_hook = nullptr;
int32_t root_line_target = 1;
int32_t root_line_count = 0;
RootLine root_lines[MAX_ROOT_LINES];
RootBoundHook root_bound_hook = nullptr;

namespace {

// A root move made on the board, with what unmaking it needs.
struct RootMove {
  MoveRecord record;
  int material;  // the slot's material after the move: capture and promotion included
  bool castling;
  int from() const { return record.from; }
  int to() const { return record.to; }
  int captured() const { return record.victim; }
};

RootMove make_root_move(int slot) {
  RootMove m{MoveRecord{move_from[slot], move_to[slot], 0, 0}, move_material[slot], move_from[slot] > 128};
  if (m.castling) {
    make_castle_move(m.record.from);
    return m;
  }
  m.material += make_move<EngineNode, MakeForm::Full>(m.record.from, m.record.to, m.record);
  return m;
}

void unmake_root_move(const RootMove& m, const Key& saved_hash, const Key& saved_pawn) {
  if (m.castling) {
    unmake_castle_move(m.record.from, saved_hash, saved_pawn);
    return;
  }
  unmake_move<EngineNode>(m.record);
  hash_key = saved_hash;
  pawn_key = saved_pawn;
}

void swap_slots(int a, int b) {
  std::swap(move_from[a], move_from[b]);
  std::swap(move_to[a], move_to[b]);
  std::swap(move_score[a], move_score[b]);
  std::swap(move_material[a], move_material[b]);
}

bool is_killer_move(int slot, int p) { return move_from[slot] == killer_from[p] && move_to[slot] == killer_to[p]; }

// A quiet root move that raised the best score earns its history bonus.
void reward_quiet_root_move(const RootMove& m) {
  if (m.captured() == EMPTY && !m.castling) reward_history(m.from(), m.to(), depth_limit - ply);
}

}  // namespace

int root_one_ply_search() {
  const Key saved_hash = hash_key, saved_pawn = pawn_key;
  ply = 1;
  in_check[1] = opp_attacks_square(engine_king_sq);
  int best = -SCORE_INFINITY;
  // The evaluation uses the fill indices as counters: keep the list end.
  const int end = move_end;
  for (int f = ROOT_BLOCK; f <= end; ++f) {
    TAMSIN_SNAPSHOT(before);
    const RootMove m = make_root_move(f);
    const int score = evaluate(hash_key.lo, hash_key.hi, pawn_key.lo, pawn_key.hi) + material_value[m.captured()];
    if (score > best) {
      best = score;
      killer_from[1] = m.from();
      killer_to[1] = m.to();
      reward_quiet_root_move(m);
      record_pv(m.from(), m.to());
    }
    unmake_root_move(m, saved_hash, saved_pawn);
    TAMSIN_CHECK_RESTORED(before, "root move (one ply)");
    move_score[f] = score;
  }
  for (int f = ROOT_BLOCK; f <= end; ++f)
    if (is_killer_move(f, 1)) move_score[f] += 1000;
  sort_moves(ROOT_BLOCK, end);
  move_end = end;
  return best;
}

int root_search(int alpha, int beta, int first) {
  const Key saved_hash = hash_key, saved_pawn = pawn_key;
  key_history[1] = hash_key;
  ply = 1;
  root_alpha = alpha;
  root_beta = beta;
  in_check[1] = opp_attacks_square(engine_king_sq);
  int low_stage = 0, high_stage = 0;
  const int end = move_end;
  const double span = end - first;
  const int window_beta = beta;
  for (int f = first; f <= end;) {
    if (high_stage == 0 && f != first) beta = alpha + 1;
    if (root_move_hook != nullptr) root_move_hook(f);
    TAMSIN_SNAPSHOT(before);
    const RootMove m = make_root_move(f);
    const int nodes_before = node_count;
    int score;
    if (repetition_count() != 0) {
      score = 0;
    } else {
      const bool reducible = depth_limit > 8 && low_stage == 0 && high_stage == 0 &&
                             material_value[m.captured()] == 0 && !engine_attacks_square(opp_king_sq) &&
                             f > first + 0.2 * span;
      if (reducible) {
        const int r = (ply <= depth_limit - 3 && f > first + 0.4 * span) ? 2 : 1;
        depth_limit -= r;
        score = root_child_search(beta, alpha, m.material);
        depth_limit += r;
        if (score > alpha) score = root_child_search(beta, alpha, m.material);
      } else {
        score = root_child_search(beta, alpha, m.material);
      }
    }
    move_score[f] = node_count - nodes_before;
    if (stop_search) score = alpha;
    unmake_root_move(m, saved_hash, saved_pawn);
    TAMSIN_CHECK_RESTORED(before, "root move");

    if (score > alpha) {
      alpha = score;
      killer_from[1] = m.from();
      killer_to[1] = m.to();
      reward_quiet_root_move(m);
      record_pv(m.from(), m.to());
    } else if (high_stage == 0 && f == first && low_stage < 3) {
      // The first move failed low: widen the window downward and search it again.
      if (stop_search) break;
      if (root_bound_hook != nullptr) root_bound_hook(score, false, f);
      beta = score + 1;
      if (low_stage == 0) alpha = score - 28;
      else if (low_stage == 1) alpha = score - 175;
      else alpha = -SCORE_INFINITY;
      ++low_stage;
      continue;
    }
    if (stop_search) break;
    if (low_stage == 0 && score >= beta && score < SCORE_INFINITY) {
      // Fail high: widen the window upward and search the same move again.
      if (root_bound_hook != nullptr && score >= window_beta) root_bound_hook(score, true, f);
      alpha = score - 1;
      if (high_stage == 0) beta = score + 28;
      else if (high_stage == 1) beta = score + 175;
      else beta = SCORE_INFINITY;
      if (high_stage < 3) ++high_stage;
      root_alpha = alpha;
      root_beta = beta;
      pv_from[1][1] = pv_to[1][1] = 0;
      continue;
    }
    low_stage = high_stage = 0;
    ++f;
  }
  int max_nodes = 0;
  for (int f = first; f <= end; ++f)
    if (move_score[f] > max_nodes) max_nodes = move_score[f];
  for (int f = first; f <= end; ++f)
    if (is_killer_move(f, 1)) move_score[f] = max_nodes + 1;
  sort_moves(first, end);
  if (first == ROOT_BLOCK) {
    if (depth_limit > 3 && stop_search == STOP_NONE) learn_store_root(alpha, killer_from[1], killer_to[1]);
    best_move_to_front(end);
  } else {
    // A later line's best: to the front of its part of the list.
    for (int i = first; i <= end; ++i)
      if (is_killer_move(i, 1)) swap_slots(i, first);
  }
  return alpha;
}

namespace {

void keep_line(RootLine& line, int score) {
  line.score = score;
  int k = 0;
  for (; k < PV_COLS - 1 && pv_from[1][k] != 0; ++k) {
    line.from[k] = pv_from[1][k];
    line.to[k] = pv_to[1][k];
  }
  line.from[k] = line.to[k] = 0;
}

void restore_line(const RootLine& line) {
  for (int k = 0; k < PV_COLS; ++k) {
    pv_from[1][k] = line.from[k];
    pv_to[1][k] = line.to[k];
    if (line.from[k] == 0) break;
  }
}

}  // namespace

void search_root_lines(int best, int end, bool search_more) {
  keep_line(root_lines[0], best);
  root_line_count = 1;
  if (!search_more) return;
  const int32_t best_from = killer_from[1], best_to = killer_to[1];
  // The first line's move to the front, where the later lines leave it.
  for (int i = ROOT_BLOCK; i <= end; ++i)
    if (move_from[i] == root_lines[0].from[0] && move_to[i] == root_lines[0].to[0]) swap_slots(i, ROOT_BLOCK);
  for (int k = 1; k < root_line_target && ROOT_BLOCK + k <= end; ++k) {
    pv_from[1][0] = pv_to[1][0] = 0;
    move_end = end;
    const int score = root_search(-SCORE_INFINITY, SCORE_INFINITY, ROOT_BLOCK + k);
    if (stop_search || pv_from[1][0] == 0) break;
    keep_line(root_lines[k], score);
    root_line_count = k + 1;
  }
  // The later lines by score: each was the best of what the lines before it
  // left, but a deeper look may have ranked them otherwise.
  // (An insertion sort: the search allocates nothing.)
  for (int i = 2; i < root_line_count; ++i)
    for (int j = i; j > 1 && root_lines[j].score > root_lines[j - 1].score; --j)
      std::swap(root_lines[j], root_lines[j - 1]);
  restore_line(root_lines[0]);
  killer_from[1] = best_from;
  killer_to[1] = best_to;
  move_end = end;
  ply = 1;
}

void sort_moves(int first, int last) {
  while (first < last) {
    swap_slots(first, (first + last) / 2);
    int mark = first;
    for (int i = first + 1; i <= last; ++i) {
      if (move_score[i] > move_score[first]) {
        ++mark;
        swap_slots(mark, i);
      }
    }
    swap_slots(first, mark);
    sort_moves(first, mark - 1);
    first = mark + 1;
  }
}

void best_move_to_front(int last) {
  const int start = block_start(ply);
  for (int i = start; i <= last; ++i) {
    if (is_killer_move(i, ply)) {
      swap_slots(i, start);
      move_score[start] = 1000;
    }
  }
}

void save_pv_as_killers() {
  for (int k = 0; k < pv_limit && 1 + k < MAX_PLY && k < PV_COLS; ++k) {
    killer_from[1 + k] = pv_from[1][k];
    killer_to[1 + k] = pv_to[1][k];
  }
}

void learn_store_root(int score, int from, int to) {
  const int i = learn_index(hash_key.lo);
  learn_key[i] = static_cast<int64_t>(static_cast<int32_t>(hash_key.lo));
  learn_depth[i] = score < -10000 ? 99 : depth_limit - ply;
  learn_score[i] = score;
  if (from != 0) {
    learn_from[i] = from;
    learn_to[i] = to;
  }
}

}  // namespace tamsin
