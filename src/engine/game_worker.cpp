// The game's worker and its transposition table.
#include "engine/game_worker.h"

namespace tamsin {

TranspositionTable game_table;
Worker game_worker{game_table};

}  // namespace tamsin
