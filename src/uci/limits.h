// A "go" command as the engine's search limits: the side to move's clock and
// increment, moves to go, a fixed time, depth, nodes, pondering and the root
// moves to search. No engine state is read or changed here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "rules/chess.h"
#include "uci/command.h"

namespace tamsin::uci {

struct GoLimits {
  engine::Limits limits;
  std::vector<std::string> refused_moves;  // searchmoves texts that are no legal move of the position
  // "go infinite", "go ponder" and a bare "go": the best move is sent only
  // after "stop" (or "ponderhit" for "go ponder").
  bool hold_best_move = false;
};

// The limits of `go` in `pos`: the clock and increment of the side to move
// (negative increments count as none; without that side's clock neither
// the increment nor moves to go apply, and when the other side's clock is
// the only limit the side to move's counts as empty), `overhead_ms` taken off, the depth
// no deeper than `depth_cap` when it is above 0, the clock counted from
// `arrived_ms`.
GoLimits go_limits(const GoCommand& go, const rules::Position& pos, int64_t overhead_ms, int depth_cap,
                   int64_t arrived_ms);

}  // namespace tamsin::uci
