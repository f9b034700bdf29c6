// The game the program plays: one session object holding the game's search
// worker and its transposition table, the game as the protocol front ends
// gave it (a start position and legal moves), the seam's settings and the
// search in progress.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/engine.h"
#include "engine/strength.h"
#include "rules/chess.h"
#include "search/helpers.h"
#include "search/tt.h"
#include "search/worker.h"

namespace tamsin::engine {

// The game as the front end gave it.
struct Game {
  rules::Position start = rules::start_position();
  std::vector<rules::Move> moves;
  rules::Position current = rules::start_position();
};

constexpr int64_t NO_DEADLINE = int64_t{1} << 60;  // milliseconds

// The running search: what the seam's poll and report need.
struct Running {
  const Limits* limits = nullptr;
  const Hooks* hooks = nullptr;
  rules::Position root;
  int64_t start_ms = 0;        // when the search began
  int64_t clock_start_ms = 0;  // when the clock began (the ponder hit for a ponder search)
  int64_t thinking_since_ms = 0;  // what the time plan counts from (a ponder search's start)
  int64_t clock_budget_ms = NO_DEADLINE;  // the clock less reserve and overhead, from clock_start_ms
  int32_t saved_overhead_ms = 0;
  int32_t saved_clock_given = 0;
  int64_t last_caller_poll_ms = 0;
  int32_t current_from = 0, current_to = 0;  // the root move begun last
  int current_number = 0, current_depth = 0;
  uint32_t poll_calls = 0;
  bool stopped = false;
  bool ponder_hit = false;
  int reports = 0;
  int depth = 0;
  int score = 0;
  // The root moves to keep (search_moves that are legal), as engine moves.
  std::vector<rules::Move> allowed;
  // A search for the engine's own move at a limited strength.
  bool weak = false;
  WeakPlay weak_play;
  WeakSearch weak_search;
};

struct Session {
  Session() : worker(table), helpers(table) { worker.helpers = &helpers; }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  TranspositionTable table;  // before the worker, which refers to it
  Worker worker;
  HelperPool helpers;  // the threads that search beside the worker
  Game game;
  bool record_on = true;
  bool book_on = true;
  Running run;
  bool last_search_on_engine_board = false;
};

// Process-wide: the program plays one game at a time through its front end.
// Other workers (the tests' threads, later the parallel search) are objects
// of their owners.
extern Session game_session;

}  // namespace tamsin::engine
