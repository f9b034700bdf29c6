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

// Exchanges two slots of the move store, material included.
void swap_slots(int a, int b);

int root_one_ply_search();
int root_search(int alpha, int beta);
void sort_moves(int first, int last);
void best_move_to_front(int last);
void save_pv_as_killers();
void learn_store_root(int score, int from, int to);

}  // namespace tamsin
