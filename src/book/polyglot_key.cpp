// The .bin book key of a plain-board position.
#include "book/polyglot_key.h"

#include <initializer_list>

namespace tamsin::polyglot {

namespace {

// The table's piece index: black pawn 0, white pawn 1, black knight 2, ...
// white king 11.
int piece_index(int piece) { return 2 * (rules::kind_of(piece) - 1) + (rules::colour_of(piece) == 0 ? 1 : 0); }

// Whether a pawn of the side to move stands beside the pawn that passed over
// `ep` (the square behind it, seen from the side to move).
bool en_passant_capturable(const rules::Position& pos) {
  if (pos.ep < 0 || pos.ep > 63) return false;
  const int file = rules::file_of(pos.ep);
  const int pawn_rank = pos.side == 0 ? 4 : 3;  // where the double-stepped pawn stands
  if (rules::rank_of(pos.ep) != (pos.side == 0 ? 5 : 2)) return false;
  const int capturer = rules::make_piece(pos.side, rules::PAWN);
  for (const int f : {file - 1, file + 1})
    if (f >= 0 && f < 8 && pos.sq[rules::square_of(f, pawn_rank)] == capturer) return true;
  return false;
}

}  // namespace

uint64_t book_key(const rules::Position& pos) {
  uint64_t key = 0;
  for (int sq = 0; sq < 64; ++sq) {
    const int piece = pos.sq[sq];
    if (piece != 0) key ^= RANDOM64[64 * piece_index(piece) + sq];
  }
  constexpr int rights[4] = {rules::WHITE_KING_SIDE, rules::WHITE_QUEEN_SIDE, rules::BLACK_KING_SIDE,
                             rules::BLACK_QUEEN_SIDE};
  for (int i = 0; i < 4; ++i)
    if (pos.castling & rights[i]) key ^= RANDOM64[CASTLE_OFFSET + i];
  if (en_passant_capturable(pos)) key ^= RANDOM64[EN_PASSANT_OFFSET + rules::file_of(pos.ep)];
  if (pos.side == 0) key ^= RANDOM64[WHITE_TO_MOVE];
  return key;
}

}  // namespace tamsin::polyglot
