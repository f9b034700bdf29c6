// Small helpers for tests that build positions cell by cell.
#pragma once
#include <initializer_list>
#include <utility>

#include "engine/game_worker.h"
#include "core/board.h"
#include "core/geometry.h"

namespace tamsin::testing_support {

// Start-up tables for the given colour and an empty board (all 64 squares 0).
inline void empty_board(int colour) {
  engine_colour = colour;
  init_tables();
  for (int r = 2; r <= 9; ++r)
    for (int f = 1; f <= 8; ++f) board[10 * r + f] = EMPTY;
}

// Places (square, code) pairs on an empty board and rebuilds lists and keys.
inline void place(int colour, std::initializer_list<std::pair<int, int>> pieces) {
  empty_board(colour);
  for (auto [sq, code] : pieces) board[sq] = code;
  build_piece_lists();
  compute_keys();
}

}  // namespace tamsin::testing_support
