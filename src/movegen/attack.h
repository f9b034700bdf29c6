// Square-attack tests and the engine's castling legality.
#pragma once
#include <cstdint>

namespace tamsin {

extern int32_t attacker_hint[65];  // by ply; one spare for the castling test

int opp_attacks_square(int t);
int engine_attacks_square(int t);
int castle_allowed(int code);

// Whether the piece on c, if it is an opponent (engine) piece, attacks t:
// its empty-board reach and, for a rook, bishop or queen, a clear line.
int opp_piece_attacks(int c, int t);
int engine_piece_attacks(int c, int t);

}  // namespace tamsin
