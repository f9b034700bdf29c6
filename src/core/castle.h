// The castlings of both sides: one table per move code (king and rook
// squares, the squares that must be empty and the king squares that must not
// be attacked, the rights bit), and their play on the board and piece lists.
#pragma once

#include "core/board.h"

namespace tamsin {

struct CastleSquares {
  int king_from, king_to, rook_from, rook_to;
  int empty[3];  // between king and rook, nearest the king first
  int empty_count;
  int safe[3];     // the king's home, the square it passes and its arrival
  int rights_bit;  // the engine's castle_rights bit (0 for the opponent's)
};

// Engine codes 129..132 (white king side, white queen side, black king side,
// black queen side) on the engine's side of the board.
inline constexpr CastleSquares kEngineCastles[4] = {
    {25, 27, 28, 26, {26, 27, 0}, 2, {25, 26, 27}, CASTLE_KING_SIDE_BIT},
    {25, 23, 21, 24, {24, 23, 22}, 3, {25, 24, 23}, CASTLE_QUEEN_SIDE_BIT},
    {24, 22, 21, 23, {23, 22, 0}, 2, {24, 23, 22}, CASTLE_KING_SIDE_BIT},
    {24, 26, 28, 25, {25, 26, 27}, 3, {24, 25, 26}, CASTLE_QUEEN_SIDE_BIT},
};
// Opponent codes 1..4 (black king side, black queen side, white king side,
// white queen side) on the far side of the board.
inline constexpr CastleSquares kOppCastles[4] = {
    {95, 97, 98, 96, {96, 97, 0}, 2, {95, 96, 97}, 0},
    {95, 93, 91, 94, {94, 93, 92}, 3, {95, 94, 93}, 0},
    {94, 92, 91, 93, {93, 92, 0}, 2, {94, 93, 92}, 0},
    {94, 96, 98, 95, {95, 96, 97}, 3, {94, 95, 96}, 0},
};

inline constexpr bool is_engine_castle_code(int code) { return code >= CASTLE_WHITE_KING && code <= CASTLE_BLACK_QUEEN; }
inline constexpr bool is_opp_castle_code(int code) { return code >= OPP_CASTLE_BLACK_KING && code <= OPP_CASTLE_WHITE_QUEEN; }
inline const CastleSquares& engine_castle(int code) { return kEngineCastles[code - CASTLE_WHITE_KING]; }
inline const CastleSquares& opp_castle(int code) { return kOppCastles[code - OPP_CASTLE_BLACK_KING]; }

// The castling codes of each side for the engine's colour (engine_colour).
inline int Board::engine_castle_code(bool king_side) const {
  if (engine_colour == WHITE) return king_side ? CASTLE_WHITE_KING : CASTLE_WHITE_QUEEN;
  return king_side ? CASTLE_BLACK_KING : CASTLE_BLACK_QUEEN;
}
inline int Board::opp_castle_code(bool king_side) const {
  if (engine_colour == BLACK) return king_side ? OPP_CASTLE_WHITE_KING : OPP_CASTLE_WHITE_QUEEN;
  return king_side ? OPP_CASTLE_BLACK_KING : OPP_CASTLE_BLACK_QUEEN;
}

}  // namespace tamsin
