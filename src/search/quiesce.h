// Capture-only searches at the horizon of the full-width search. Scores are
// the engine's; the engine-to-move procedure takes (alpha, beta), the
// opponent-to-move procedure (beta, alpha), upper bound first.
#pragma once

#include "search/worker.h"

namespace tamsin {

// Worker::quiesce_engine(int alpha, int beta, int material).
// Worker::quiesce_opponent(int beta, int alpha, int material).

}  // namespace tamsin
