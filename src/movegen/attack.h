// Square-attack tests and the engine's castling legality.
#pragma once
#include <cstdint>

#include "core/board.h"
#include "core/geometry.h"

namespace tamsin {

// Whether a slider on h reaches t along its line with every square between empty.
inline bool clear_line(int h, int t) {
  const int d = direction_of(t - h);
  int s = h + d;
  while (s != t) {
    if (board[s] != EMPTY) return false;
    s += d;
  }
  return true;
}

// Whether the piece of side S on square c attacks t on the current board.
template <class S>
inline bool piece_attacks(int c, int t) {
  const int p = board[c];
  if (!S::owns(p) || !attacks(p, c, t)) return false;
  if (p == S::pawn || p == S::knight || p == S::king) return true;
  return clear_line(c, t);
}

extern int32_t attacker_hint[65];  // by ply; one spare for the castling test

int opp_attacks_square(int t);
int engine_attacks_square(int t);
int castle_allowed(int code);

// Whether the piece on c, if it is an opponent (engine) piece, attacks t:
// its empty-board reach and, for a rook, bishop or queen, a clear line.
int opp_piece_attacks(int c, int t);
int engine_piece_attacks(int c, int t);

}  // namespace tamsin
