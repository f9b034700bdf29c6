// The root of the search: one-ply scoring, the windowed root search, the
// root list's ordering and the learning store.
#pragma once
#include <cstdint>

#include "movegen/movelist.h"
#include "search/ordering.h"

namespace tamsin {

// Material balance of each root slot, parallel to the move store.
extern int32_t move_material[MOVE_STORE_SIZE + 1];

// The search run under each root move by root_search: search_opponent_node
// in play. Tests put a scripted search here to watch the windows, depths and
// re-searches that the root asks for.
using RootChildSearch = int (*)(int beta, int alpha, int material);
extern RootChildSearch root_child_search;

// Called by root_search as it begins each root move (its slot; again for a
// re-search), and when the window fails: the score is then an upper bound
// (`lower` false: the first move failed low) or a lower bound (a move failed
// high past the window's top). nullptr (the console) calls nothing.
using RootMoveHook = void (*)(int slot);
using RootBoundHook = void (*)(int score, bool lower, int slot);
extern RootMoveHook root_move_hook;
extern RootBoundHook root_bound_hook;

// Several lines (analysis): the first line is the plain search's; each
// further one is the best of the root moves the lines before it left, with
// its own score and principal variation; lines 2.. are ordered by score.
constexpr int MAX_ROOT_LINES = 32;
struct RootLine {
  int score = 0;
  int32_t from[PV_COLS] = {};  // zero-terminated, as pv_from[1]
  int32_t to[PV_COLS] = {};
};
extern int32_t root_line_target;  // lines wanted, 1..MAX_ROOT_LINES; 1 is the plain search
extern int32_t root_line_count;   // lines of the last iteration
extern RootLine root_lines[MAX_ROOT_LINES];

int root_one_ply_search();
// Searches the root list's slots first..move_end (first > 128 only for the
// lines after the first) in the window (alpha, beta); the best of them ends
// in slot `first`, its line in pv_from[1].
int root_search(int alpha, int beta, int first = ROOT_BLOCK);
// After the first line's search of an iteration (its score `best`, its line
// in pv_from[1]; the root list in slots 128..end): keeps it as line 1 and,
// when `search_more`, searches each further line with the full window. The
// first line's principal variation and killer stay as they were, and the
// lines' moves stand at the front of the root list, the first line's first.
// A stop keeps the lines completed before it.
void search_root_lines(int best, int end, bool search_more);
void sort_moves(int first, int last);
void best_move_to_front(int last);
void save_pv_as_killers();
void learn_store_root(int score, int from, int to);

}  // namespace tamsin
