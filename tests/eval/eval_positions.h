// Position helpers for the evaluation tests: set a board from (square, code)
// pairs without re-running the start-up tables, and mirror a placement
// (ranks reflected, sides exchanged).
#pragma once
#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/game_worker.h"
#include "core/board.h"
#include "core/geometry.h"
#include "eval/eval.h"
#include "movegen/attack.h"

namespace tamsin::eval_testing {

using Placement = std::vector<std::pair<int, int>>;

// Clears the 64 squares, places the pieces, rebuilds lists and keys. The
// start-up tables must already be filled (init_tables).
inline void put(int colour, const Placement& pieces) {
  engine_colour = colour;
  for (int r = 2; r <= 9; ++r)
    for (int f = 1; f <= 8; ++f) board[10 * r + f] = EMPTY;
  for (auto [sq, code] : pieces) board[sq] = code;
  build_piece_lists();
  compute_keys();
}

// The same piece kind of the other side.
inline int swap_side(int code) {
  if (code == E_PAWN) return O_PAWN;
  if (code == O_PAWN) return E_PAWN;
  return code < OPP_BIT ? code + 9 : code - 9;
}

inline Placement mirrored(const Placement& pieces) {
  Placement m;
  for (auto [sq, code] : pieces) m.emplace_back(mirror_square(sq), swap_side(code));
  return m;
}

// Start-up state every evaluation test needs: keys (once a process), tables,
// white engine, the initial position at ply 1, empty caches and hints.
inline void reset_eval_state() {
  engine_colour = WHITE;
  init_tables();
  build_piece_lists();
  compute_keys();
  ply = 1;
  std::fill(std::begin(eval_cache), std::end(eval_cache), EvalCacheEntry{});
  std::fill(std::begin(pawn_cache), std::end(pawn_cache), EvalCacheEntry{});
  for (int& h : attacker_hint) h = 0;
}

}  // namespace tamsin::eval_testing
