#include "uci/limits.h"

#include <algorithm>

namespace tamsin::uci {

GoLimits go_limits(const GoCommand& go, const rules::Position& pos, int64_t overhead_ms, int depth_cap,
                   int64_t arrived_ms) {
  GoLimits out;
  engine::Limits& limits = out.limits;
  const bool white = pos.side == 0;
  const int64_t clock = white ? go.wtime : go.btime;
  if (clock >= 0) {
    limits.time_left_ms = clock;
    limits.increment_ms = std::max<int64_t>(0, white ? go.winc : go.binc);
    limits.moves_to_go = go.moves_to_go;
  } else if ((white ? go.btime : go.wtime) >= 0 && !go.infinite && !go.limited_without_clocks()) {
    // A clock for the other side only, and nothing else that ends the
    // search: an empty clock, so the engine answers at once instead of
    // searching until a stop that a timed game never sends.
    limits.time_left_ms = 0;
  }
  limits.overhead_ms = overhead_ms;
  limits.move_time_ms = go.move_time;
  limits.depth = depth_cap > 0 ? (go.depth > 0 ? std::min(go.depth, depth_cap) : depth_cap) : go.depth;
  limits.nodes = go.nodes;
  limits.mate = go.mate;
  limits.ponder = go.ponder;
  limits.clock_start_ms = arrived_ms;
  for (const std::string& text : go.search_moves) {
    rules::Move m;
    if (rules::parse_uci_move(pos, text, &m)) limits.search_moves.push_back(m);
    else out.refused_moves.push_back(text);
  }
  out.hold_best_move = go.infinite || go.ponder || go.unlimited();
  return out;
}

}  // namespace tamsin::uci
