// The root of the search: one-ply scoring, the windowed root search, the
// root list's ordering and the learning store.
#pragma once
#include <cstdint>

#include "movegen/movelist.h"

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

int root_one_ply_search();
int root_search(int alpha, int beta);
void sort_moves(int first, int last);
void best_move_to_front(int last);
void save_pv_as_killers();
void learn_store_root(int score, int from, int to);

}  // namespace tamsin
