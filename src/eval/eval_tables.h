// Constant tables of the static evaluation. Tables by square are indexed by
// board square (10 x (rank + 1) + file); cells that are not squares hold 0.
// The opponent's tables are the mirror images of the engine's across the
// middle of the board (rank r <-> rank 9 - r, same file) and are derived from
// them, never typed twice.
#pragma once
#include <array>
#include <cstdint>

#include "core/board.h"

namespace tamsin {

using SquareTable = std::array<int32_t, BOARD_CELLS>;

// Mobility scores by the number of squares a piece reaches.
inline constexpr std::array<int32_t, 9> knight_mobility = {-380, -250, -120, 0, 120, 250, 310, 380, 380};
inline constexpr std::array<int32_t, 14> bishop_mobility = {-250, -110, 30,  170, 310, 450, 570,
                                                             650,  710,  740, 760, 780, 790, 800};
inline constexpr std::array<int32_t, 15> rook_mobility = {-200, -140, -80, -20, 40,  100, 140, 190,
                                                           230,  260,  270, 280, 290, 300, 310};

// Cost of a king danger index 0..32.
inline constexpr std::array<int32_t, 33> king_danger_curve = {
    0,    20,   30,   60,   120,  180,  250,  370,  500,  750,  1000, 1250, 1500, 1750, 2000, 2250, 2500,
    2750, 3000, 3250, 3500, 3750, 4000, 4250, 4500, 4750, 5000, 5250, 5500, 5750, 6000, 6000, 6000};
inline constexpr int max_danger_index = 32;

// The square on the same file and the mirrored rank.
constexpr int mirror_square(int s) { return (11 - s / 10) * 10 + s % 10; }

constexpr bool is_board_square(int s) { return s >= 21 && s <= 98 && s % 10 >= 1 && s % 10 <= 8; }

namespace table_detail {

// Eight rows of eight values, the first row being rank 8 (as a board is drawn).
using Rows = std::array<std::array<int32_t, 8>, 8>;

constexpr SquareTable from_rows(const Rows& rows) {
  SquareTable t{};
  for (int rank = 1; rank <= 8; ++rank)
    for (int file = 1; file <= 8; ++file) t[10 * (rank + 1) + file] = rows[8 - rank][file - 1];
  return t;
}

constexpr SquareTable mirrored(const SquareTable& t) {
  SquareTable m{};
  for (int s = 0; s < BOARD_CELLS; ++s)
    if (is_board_square(s)) m[s] = t[mirror_square(s)];
  return m;
}

}  // namespace table_detail

inline constexpr SquareTable engine_knight_table = table_detail::from_rows({{
    {-96, -64, -32, 0, 0, -32, -64, -96},
    {-64, -32, 0, 32, 32, 0, -32, -64},
    {-32, 0, 32, 64, 64, 32, 0, -32},
    {0, 32, 64, 96, 96, 64, 32, 0},
    {0, 32, 64, 96, 96, 64, 32, 0},
    {-32, 0, 32, 64, 64, 32, 0, -32},
    {-64, -32, 0, 32, 32, 0, -32, -64},
    {-190, -158, -126, -94, -94, -126, -158, -190},
}});
inline constexpr SquareTable opp_knight_table = table_detail::mirrored(engine_knight_table);

// Outpost weights: squares in the enemy half where a piece that no enemy pawn
// can chase away is worth a bonus.
inline constexpr SquareTable engine_outpost_weight = table_detail::from_rows({{
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 2, 2, 2, 2, 2, 2, 0},
    {0, 2, 2, 2, 2, 2, 2, 0},
    {0, 1, 1, 1, 1, 1, 1, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
}});
inline constexpr SquareTable opp_outpost_weight = table_detail::mirrored(engine_outpost_weight);

// Starting value of a king's danger index by the king's square.
inline constexpr SquareTable engine_king_danger_base = table_detail::from_rows({{
    {4, 4, 4, 4, 4, 4, 4, 4},
    {4, 4, 4, 4, 4, 4, 4, 4},
    {4, 4, 4, 4, 4, 4, 4, 4},
    {4, 4, 4, 4, 4, 4, 4, 4},
    {4, 4, 4, 4, 4, 4, 4, 4},
    {4, 3, 3, 3, 3, 3, 3, 4},
    {2, 2, 2, 2, 2, 2, 2, 2},
    {2, 0, 2, 2, 2, 2, 0, 2},
}});
inline constexpr SquareTable opp_king_danger_base = table_detail::mirrored(engine_king_danger_base);

// Central pawn advance, per rank advanced. The engine's weights are symmetric
// across the board, so they hold by internal file for either colour; the
// opponent's are by real file (a = 1) and differ between c and f.
inline constexpr std::array<int32_t, 10> engine_central_weight = {0, 0, 0, 50, 80, 80, 50, 0, 0, 0};
inline constexpr std::array<int32_t, 10> opp_central_weight_by_real_file = {0, 0, 0, 40, 80, 80, 20, 0, 0, 0};

}  // namespace tamsin
