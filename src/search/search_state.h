// Program-wide state of the full-width and quiescence searches: the per-ply
// tables, the counters and the fixed scores.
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

extern int32_t in_check[MAX_PLY];
extern int32_t null_move_made[MAX_PLY];
extern Key key_history[MAX_PLY];
extern int32_t static_eval[MAX_PLY];

extern int32_t node_count;
// The deepest ply a node has entered since it was last cleared (the root is
// ply 1): the selective depth a front end reports.
extern int32_t deepest_ply;
// Why the search is to end: STOP_NONE while it runs; STOP_NOW to end it with
// the best move found so far (the clock, a reply read while pondering);
// STOP_TAKE_BACK when a take-back word was read while pondering;
// STOP_AT_ONCE, a protocol front end's stop, as STOP_NOW but every node
// entered after it returns at once (the console's stops keep their slower
// unwinding, whose ordering-table updates its later searches depend on).
constexpr int32_t STOP_NONE = 0, STOP_NOW = 1, STOP_TAKE_BACK = 2, STOP_AT_ONCE = 3;
extern int32_t stop_search;
extern int32_t root_alpha;
extern int32_t root_beta;

}  // namespace tamsin
