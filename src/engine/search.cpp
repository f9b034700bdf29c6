// The seam's search: the limits turned into the engine's clock settings, the
// poll and report installed around think(), and the engine's move read back
// as a legal move of the plain board.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/game_worker.h"
#include "book/book.h"
#include "book/learn.h"
#include "core/board.h"
#include "core/notation.h"
#include "io/io.h"
#include "engine/board_link.h"
#include "engine/engine.h"
#include "engine/session.h"
#include "movegen/generate.h"
#include "movegen/movelist.h"
#include "search/clock.h"
#include "search/ordering.h"
#include "search/root.h"
#include "search/search_state.h"
#include "search/think.h"

namespace tamsin::engine {

namespace {

constexpr double NO_LIMIT = 1e9;  // seconds

// The game session's running search (engine/session.h).
Running& run = game_session.run;

// Moves to mate from an engine score: a king capture at ply q scores
// 10000 - 7q for the engine and 7q - 20000 against it.
int mate_moves(int score) {
  if (score > 8000) {
    const int q = (ENGINE_WIN_SCORE - score) / MATE_PLY_STEP;
    return std::max(1, (q - 1) / 2);
  }
  if (score < -8000 && score >= ENGINE_LOSS_SCORE) {
    const int q = (score - ENGINE_LOSS_SCORE) / MATE_PLY_STEP;
    return -std::max(1, (q - 2) / 2);
  }
  return 0;
}

// The engine's clock settings for a limits' clock or fixed time.
void set_time_limits(const Limits& limits) {
  time_target = time_soft_limit = time_hard_limit = NO_LIMIT;
  run.clock_budget_ms = NO_DEADLINE;
  if (limits.time_left_ms >= 0) {
    const int64_t left_ms = limits.time_left_ms;
    time_left = static_cast<double>(std::max<int64_t>(0, left_ms - limits.overhead_ms)) / 1000.0;
    increment_mode = limits.moves_to_go > 0 ? 0 : 1;
    moves_per_control = limits.moves_to_go > 0 ? limits.moves_to_go : 120;
    // The allocation counts the moves of the control from move 1; the game's
    // move counter stays as the book and the learning file need it.
    const int32_t saved_move_number = move_number;
    move_number = 1;
    allocate_time();
    move_number = saved_move_number;
    // The increment comes back after the move: most of it can be spent now.
    const double increment = static_cast<double>(std::max<int64_t>(0, limits.increment_ms)) / 1000.0;
    time_target = std::min(time_target + 0.75 * increment, time_hard_limit);
    time_soft_limit = std::min(time_target * 0.3333334, time_hard_limit);
    // The flag guard: the engine's reserve and the front end's overhead.
    clock_given = 1;
    move_overhead_ms = static_cast<int32_t>(std::clamp<int64_t>(limits.overhead_ms, 0, 1 << 30));
    run.clock_budget_ms = left_ms - CLOCK_RESERVE_MS - move_overhead_ms;
  }
  if (limits.move_time_ms >= 0) {
    const int64_t ms = std::max<int64_t>(1, limits.move_time_ms - limits.overhead_ms);
    const double fixed = static_cast<double>(ms) / 1000.0;
    time_hard_limit = std::min(time_hard_limit, fixed);
    time_target = std::min(time_target, fixed);
    time_soft_limit = std::min(time_soft_limit, fixed);
  }
}

void ponder_hit_now(int64_t now) {
  run.ponder_hit = true;
  pondering = 0;
  run.clock_start_ms = now;
  clock_mark = now;
  elapsed = 0.0;
}

// The search's poll: the clock and node limits, and the caller's poll about
// once a millisecond.
void seam_poll() {
  if (!pondering && run.limits->nodes > 0 && node_count >= run.limits->nodes) stop_search = STOP_AT_ONCE;
  if ((++run.poll_calls & 3) != 0 && run.poll_calls > 4) return;
  const int64_t now = clock_ms();
  if (!pondering) {
    elapsed = static_cast<double>(now - run.clock_start_ms) / 1000.0;
    if (elapsed > time_hard_limit || elapsed > 2 * time_target) stop_search = STOP_AT_ONCE;
    if (now - run.clock_start_ms >= run.clock_budget_ms) stop_search = STOP_AT_ONCE;
  }
  if (now - run.last_caller_poll_ms < 1 || !run.hooks->poll) return;
  run.last_caller_poll_ms = now;
  switch (run.hooks->poll()) {
    case PollAnswer::Continue: break;
    case PollAnswer::Stop:
      run.stopped = true;
      stop_search = STOP_AT_ONCE;
      break;
    case PollAnswer::PonderHit:
      if (pondering) ponder_hit_now(now);
      break;
  }
}

void seam_report(int depth, int score) {
  ++run.reports;
  run.depth = depth;
  run.score = score;
  if (!run.hooks->report) return;
  Report report;
  report.depth = depth;
  report.score = score;
  report.mate = mate_moves(score);
  report.time_ms = clock_ms() - run.start_ms;
  report.nodes = game_worker.search_nodes();
  rules::Position pos = run.root;
  for (int k = 0; k < 63 && pv_from[1][k] != 0 && report.pv_length < 64; ++k) {
    rules::Move m;
    if (!detail::engine_move_to_rules(pos, pv_from[1][k], pv_to[1][k], &m)) break;
    report.pv[report.pv_length++] = m;
    rules::make_move(pos, m);
  }
  run.hooks->report(report);
}

bool allowed_move(rules::Move m) {
  return run.allowed.empty() || std::find(run.allowed.begin(), run.allowed.end(), m) != run.allowed.end();
}

// Keeps the root moves the caller allows at the front of the root list.
int seam_root_filter(int end) {
  int kept = 127;
  for (int i = 128; i <= end; ++i) {
    rules::Move m;
    if (!detail::engine_move_to_rules(run.root, move_from[i], move_to[i], &m) || !allowed_move(m)) continue;
    ++kept;
    std::swap(move_from[kept], move_from[i]);
    std::swap(move_to[kept], move_to[i]);
    std::swap(move_score[kept], move_score[i]);
    std::swap(move_material[kept], move_material[i]);
  }
  return kept;
}

// The engine's move, or the best legal root move it can name, or (where its
// generator has none) the first allowed legal move of the rules.
rules::Move choose_result_move(const rules::Move* legal, int count, bool engine_board) {
  rules::Move m;
  if (engine_board) {
    if (detail::engine_move_to_rules(run.root, chosen_from, chosen_to, &m) && allowed_move(m)) return m;
    for (int i = 128; i <= move_end; ++i)
      if (detail::engine_move_to_rules(run.root, move_from[i], move_to[i], &m) && allowed_move(m)) return m;
  }
  for (int i = 0; i < count; ++i)
    if (allowed_move(legal[i])) return legal[i];
  return legal[0];
}

}  // namespace

Result search(const Limits& limits, const Hooks& hooks) {
  Result result;
  const rules::Position& root = current_position();
  rules::Move legal[rules::MAX_MOVES];
  const int count = rules::legal_moves(root, legal);
  if (count == 0) return result;

  run = Running{};
  run.limits = &limits;
  run.hooks = &hooks;
  run.root = root;
  for (const rules::Move& m : limits.search_moves)
    if (rules::is_legal(root, m)) run.allowed.push_back(m);
  run.start_ms = clock_ms();
  run.clock_start_ms = limits.clock_start_ms >= 0 ? std::min(limits.clock_start_ms, run.start_ms) : run.start_ms;
  run.saved_overhead_ms = move_overhead_ms;
  run.saved_clock_given = clock_given;

  const int32_t playing_colour = engine_colour;
  const bool engine_board = detail::load_game_for_search(start_position(), game_moves());
  if (engine_board) {
    move_number = static_cast<int32_t>(game_moves().size() / 2 + 1);
    en_passant_square = 0;
    set_time_limits(limits);
    think_depth_cap = limits.depth > 0 ? std::min(limits.depth + 1, 50) : 50;
    pondering = limits.ponder ? 1 : 0;
    stop_search = STOP_NONE;
    chosen_from = chosen_to = 0;
    // The seam's own hooks for this search; the console's come back after.
    SearchHooks seam_hooks;
    seam_hooks.poll = seam_poll;
    seam_hooks.iteration = seam_report;
    if (!run.allowed.empty()) seam_hooks.root_filter = seam_root_filter;
    const SearchHooks console_hooks = std::exchange(game_worker.hooks, std::move(seam_hooks));
    set_chatter_muted(true);
    const int32_t saved_book_tries = book_tries;
    if (!own_book()) book_tries = 0;
    book_count = 0;
    think();
    if (!own_book()) book_tries = saved_book_tries;
    set_chatter_muted(false);
    game_worker.hooks = console_hooks;
    think_depth_cap = 50;
    pondering = 0;
    stop_search = STOP_NONE;
    move_overhead_ms = run.saved_overhead_ms;
    clock_given = run.saved_clock_given;
    if (limits.aside) engine_colour = playing_colour;
  }

  result.has_move = true;
  result.best = choose_result_move(legal, count, engine_board);
  result.stopped = run.stopped;
  result.ponder_hit = run.ponder_hit;
  result.depth = run.depth;
  result.score = run.score;
  result.nodes = engine_board ? game_worker.search_nodes() : 0;
  // Only a book hit ends think with two or more moves and no iteration.
  result.from_book = engine_board && run.reports == 0 && move_end > 128 && book_count >= 3;
  if (engine_board && pv_from[1][0] == chosen_from && pv_to[1][0] == chosen_to && run.reports > 0) {
    rules::Position after = root;
    rules::make_move(after, result.best);
    rules::Move reply;
    if (detail::engine_move_to_rules(after, pv_from[1][1], pv_to[1][1], &reply)) {
      result.has_ponder = true;
      result.ponder = reply;
    }
  }
  if (engine_board && !hooks.caller_saves_learning) write_learning();
  game_session.last_search_on_engine_board = engine_board;
  return result;
}

int64_t clock_now_ms() { return clock_ms(); }

void save_learning() {
  if (game_session.last_search_on_engine_board) write_learning();
}

}  // namespace tamsin::engine
