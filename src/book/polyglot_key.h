// The position key of .bin opening books: a fixed table of 781 numbers XORed
// over the pieces, the castling rights, a capturable en-passant file and the
// side to move.
#pragma once
#include <cstdint>

#include "rules/chess.h"

namespace tamsin::polyglot {

constexpr int RANDOM64_COUNT = 781;
constexpr int CASTLE_OFFSET = 768;      // white king side, white queen side, black king side, black queen side
constexpr int EN_PASSANT_OFFSET = 772;  // + file
constexpr int WHITE_TO_MOVE = 780;

extern const uint64_t RANDOM64[RANDOM64_COUNT];

// The key of `pos`. The en-passant file counts only when a pawn of the side
// to move stands beside the pawn that made the double step.
uint64_t book_key(const rules::Position& pos);

}  // namespace tamsin::polyglot
