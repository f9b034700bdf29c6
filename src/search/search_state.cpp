#include "search/search_state.h"

namespace tamsin {

int32_t in_check[MAX_PLY];
int32_t null_move_made[MAX_PLY];
Key key_history[MAX_PLY];
int32_t static_eval[MAX_PLY];

int32_t node_count;
int32_t deepest_ply;
int32_t stop_search;
int32_t root_alpha;
int32_t root_beta;

}  // namespace tamsin
