// The search path of a worker: the per-ply tables, the counters, the stop
// state, and the fixed scores.
#pragma once
#include <cstdint>

#include "core/board.h"
#include "movegen/movelist.h"

namespace tamsin {

constexpr int ENGINE_WIN_SCORE = 10000;    // an engine node at ply q that can take the king: 10000 - 7q
constexpr int ENGINE_LOSS_SCORE = -20000;  // an opponent node at ply q that can take the king: 7q - 20000
constexpr int MATE_PLY_STEP = 7;
// Scores beyond this, either way, are forced mates (a king capture within
// the search's plies), never material.
constexpr int MATE_SCORE_THRESHOLD = 8000;
constexpr int SCORE_INFINITY = 32000;      // the widest window bound
constexpr int MAX_SEARCH_PLY = 60;         // a node called from a ply above this returns at once

constexpr int PV_ROWS = 63;
constexpr int PV_COLS = 65;
constexpr int HISTORY_LIMIT = 16384;  // an entry above this halves the table
constexpr int TAKEN_SCORE = -32768;   // score of a slot the picker has handed out

// Why the search is to end: STOP_NONE while it runs; STOP_NOW to end it with
// the best move found so far (the clock, a reply read while pondering);
// STOP_TAKE_BACK when a take-back word was read while pondering;
// STOP_AT_ONCE, a protocol front end's stop, as STOP_NOW but every node
// entered after it returns at once (the console's stops keep their slower
// unwinding, whose ordering-table updates its later searches depend on).
constexpr int32_t STOP_NONE = 0, STOP_NOW = 1, STOP_TAKE_BACK = 2, STOP_AT_ONCE = 3;

// Several lines (analysis): the first line is the plain search's; each
// further one is the best of the root moves the lines before it left, with
// its own score and principal variation; lines 2.. are ordered by score.
constexpr int MAX_ROOT_LINES = 32;
struct RootLine {
  int score = 0;
  int32_t from[PV_COLS] = {};  // zero-terminated, as pv_from[1]
  int32_t to[PV_COLS] = {};
};

// The search path of one worker: the per-ply tables, the principal
// variation, the killers, the counters and the stop state.
struct SearchPath {
  int32_t in_check[MAX_PLY] = {};
  int32_t null_move_made[MAX_PLY] = {};
  Key key_history[MAX_PLY] = {};
  int32_t static_eval[MAX_PLY] = {};

  int32_t node_count = 0;
  // The deepest ply a node has entered since it was last cleared (the root is
  // ply 1): the selective depth a front end reports.
  int32_t deepest_ply = 0;
  int32_t stop_search = STOP_NONE;
  int32_t root_alpha = 0;
  int32_t root_beta = 0;

  // History reward by remaining depth (init_history_bonus fills it).
  int32_t history_bonus[64] = {};
  int32_t killer_from[MAX_PLY] = {};
  int32_t killer_to[MAX_PLY] = {};
  int32_t pv_from[PV_ROWS][PV_COLS] = {};
  int32_t pv_to[PV_ROWS][PV_COLS] = {};
  int32_t pv_limit = 0;

  // The material balance after each root move, by slot.
  int32_t move_material[MOVE_STORE_SIZE + 1] = {};

  // The several lines (search_root_lines).
  int32_t root_line_target = 1;  // lines wanted, 1..MAX_ROOT_LINES; 1 is the plain search
  int32_t root_line_count = 0;   // lines of the last iteration
  RootLine root_lines[MAX_ROOT_LINES] = {};

#if TAMSIN_DEBUG_CHECKS
  // XOR of the pawn-key terms of the promoted pawns on the current search
  // path: the incremental pawn key equals a fresh one XOR this.
  Key debug_promoted_pawns;
  Key debug_promoted_saved[MAX_PLY] = {};
#endif
};

}  // namespace tamsin
