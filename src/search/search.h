// The full-width alpha-beta search below the root: two mutually recursive
// procedures, one for each side to move. Scores are the engine's at every
// node; the engine-to-move procedure takes (alpha, beta, material) and
// raises alpha, the opponent-to-move procedure takes (beta, alpha, material)
// and lowers beta.
#pragma once

#include "search/worker.h"

namespace tamsin {

// Worker::search_engine_node(int alpha, int beta, int material).
// Worker::search_opponent_node(int beta, int alpha, int material).

}  // namespace tamsin
