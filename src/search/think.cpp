#include "search/think.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "book/book.h"
#include "book/learn.h"
#include "core/board.h"
#include "core/castle.h"
#include "core/notation.h"
#include "io/io.h"
#include "eval/eval.h"
#include "movegen/attack.h"
#include "movegen/generate.h"
#include "movegen/movelist.h"
#include "search/helpers.h"
#include "search/make.h"
#include "search/ordering.h"
#include "search/root.h"
#include "search/search_side.h"
#include "search/search_state.h"
#include "search/time_plan.h"

namespace tamsin {

namespace {

bool next_to(int a, int b) {
  const int d = a - b;
  return d == 1 || d == -1 || d == 9 || d == -9 || d == 10 || d == -10 || d == 11 || d == -11;
}

}  // namespace

// Marks every pseudo-legal root move that leaves the engine's king attacked
// or puts it next to the opponent's king with -32000.
void Worker::mark_illegal_root_moves(int root_material) {
  for (int i = ROOT_BLOCK; i <= move_end; ++i) {
    // A board-only make: list, king square and cells, no keys.
    MoveRecord r;
    make_move<EngineNode, MakeForm::Bare>(move_from[i], move_to[i], r);
    move_material[i] = root_material;
    if (r.piece == E_KING && next_to(r.to, opp_king_sq)) move_score[i] = -SCORE_INFINITY;
    if (opp_attacks_square(engine_king_sq)) move_score[i] = -SCORE_INFINITY;
    unmake_move<EngineNode>(r);
  }
}

// Appends the castlings that the rights and the legality test allow.
int Worker::add_castling_moves(int end, int root_material) {
  if (castle_rights == 0) return end;
  for (const bool king_side : {true, false}) {
    const int code = engine_castle_code(king_side);
    if ((castle_rights & engine_castle(code).rights_bit) && end + 1 < 2 * BLOCK_SIZE && castle_allowed(code)) {
      ++end;
      move_from[end] = move_to[end] = code;
      move_score[end] = move_material[end] = root_material;
    }
  }
  return end;
}

namespace {

// What the iteration just searched showed the time plan: the root list is
// sorted with the best move first and every other move's node count kept.
IterationFacts iteration_facts(const Worker& w, int end, int previous_score, int score, int iteration_nodes) {
  IterationFacts f;
  f.best_changed = w.pv_from[1][0] != w.chosen_from || w.pv_to[1][0] != w.chosen_to;
  f.score_drop = previous_score - score;
  int others = 0;
  for (int i = 129; i <= end; ++i) others += w.move_score[i];
  f.best_share = iteration_nodes > 0 ? 1.0 - static_cast<double>(others) / iteration_nodes : 0.0;
  f.legal_moves = end - 127;
  return f;
}

}  // namespace

void Worker::choose_pv_move() {
  if (pv_from[1][0] != 0) {
    chosen_from = pv_from[1][0];
    chosen_to = pv_to[1][0];
  }
}

void Worker::think() {
  const Key saved_pawn = pawn_key;
  node_count = 0;
  stop_search = STOP_NONE;
  clock_mark = clock_ms();
  if (!pondering) start_move_clock();
  elapsed = 0.0;
  for (int s = 0; s <= 24; ++s) square_mark[s] = 0;
  const int root_material = scale_material();
  if (learning_window_open(*this, *this)) read_learning(*this, *this);
  ply = 1;
  build_piece_lists();
  compute_keys();
  in_check[1] = 0;
  classify_endgame();
  for (int& v : null_move_made) v = 0;
  last_score = evaluate(0, 0, 0, 0);
  in_check[1] = opp_attacks_square(engine_king_sq);
  generate_engine_moves();
  depth_limit = 1;

  if (move_end >= ROOT_BLOCK) pawn_key = saved_pawn;
  mark_illegal_root_moves(root_material);
  int end = add_castling_moves(move_end, root_material);
  sort_moves(ROOT_BLOCK, end);
  for (int i = ROOT_BLOCK; i <= end; ++i) {
    if (move_score[i] == -SCORE_INFINITY) {
      end = i - 1;
      break;
    }
  }
  if (hooks.root_filter) end = hooks.root_filter(end);
  move_end = end;
  const int legal = end - 127;
  think_line("no of legal moves after filter = %d\n", legal);
  if (legal <= 0) {
    chosen_from = chosen_to = 0;
    input_from = input_to = 0;
    return;
  }
  if (legal == 1 && !pondering && !search_lone_move) {
    think_line("Only one move..making it straight away..\n");
    time_left += time_increment;
    chosen_from = move_from[ROOT_BLOCK];
    chosen_to = move_to[ROOT_BLOCK];
    return;
  }
  node_count = 0;
  if (!pondering && book_tries != 0 && (hooks.book_probe ? hooks.book_probe() : probe_book(*this, *this))) {
    time_left = time_left + time_increment - 0.2;
    for (int i = ROOT_BLOCK; i <= end; ++i)
      if (move_from[i] == chosen_from && move_to[i] == chosen_to) return;
  }

  clock_mark = clock_ms();
  elapsed = 0.0;
  // The helpers search from here until this worker returns.
  struct HelperRun {
    HelperPool* pool;
    explicit HelperRun(Worker& w) : pool(w.helpers) {
      if (pool != nullptr) pool->start(w);
    }
    ~HelperRun() {
      if (pool != nullptr) pool->stop();
    }
  } helper_run(*this);
  int alpha = -SCORE_INFINITY, beta = SCORE_INFINITY;
  TimeTrend trend;
  for (int d = 2;; d += d == 2 ? 1 + depth_skip : 1) {
    if (pondering && d > 49) {
      think_line("Erk! Max search depth reached...\n");
      input_from = input_to = 0;
      return;
    }
    depth_limit = d;
    pv_limit = d + 1;
    for (int r = 0; r <= 5; ++r)
      for (int k = 0; k < PV_COLS; ++k) pv_from[r][k] = 0;
    move_end = end;
    int score;
    if (d == 2) {
      score = root_one_ply_search();
    } else {
      const int nodes_before = node_count;
      score = root_search(alpha, beta);
      if (planned_target > 0 && stop_search == STOP_NONE)
        scale_time_plan(trend.after_iteration(iteration_facts(*this, end, last_score, score, node_count - nodes_before)));
      if (!pondering && stop_search == STOP_NONE && score > alpha &&
          (elapsed > time_hard_limit || elapsed > time_soft_limit)) {
        time_left += time_increment - elapsed;
        stop_search = STOP_NOW;
        choose_pv_move();
        return;
      }
    }
    last_score = score;
    ply = 1;
    if (stop_search) {
      if (!pondering && d > 3) time_left += time_increment - elapsed;
      choose_pv_move();
      return;
    }
    // Several lines: the first is this iteration's; the others are searched
    // from the second iteration on.
    if (root_line_target > 1) search_root_lines(score, end, d > 2);
    save_pv_as_killers();
    char pv[64 * 5 + 1];
    int n = 0;
    for (int k = 0; k < 63 && pv_from[1][k] != 0; ++k) {
      std::memcpy(pv + n, move_to_text(pv_from[1][k], pv_to[1][k]), 4);
      n += 4;
      pv[n++] = ' ';
    }
    pv[n] = '\0';
    think_line("%d %d %.0f %lld %s\n", d - 1, score, elapsed * 100, static_cast<long long>(search_nodes()), pv);
    if (hooks.iteration) hooks.iteration(d - 1, score);
    alpha = score - 30;
    beta = score + 30;
    chosen_from = pv_from[1][0];
    chosen_to = pv_to[1][0];
    if (!pondering && std::abs(score) > MATE_SCORE_THRESHOLD) return;
    if (d + 1 > 50 || d + 1 > think_depth_cap) return;
  }
}

}  // namespace tamsin
