#include <gtest/gtest.h>

#include "core/board.h"
#include "core/geometry.h"
#include "engine/board_link.h"
#include "rules/chess.h"
#include "test_board.h"

#include <algorithm>
#include <vector>

namespace tamsin {
namespace {

struct BoardFixture : ::testing::Test {
  void SetUp() override {
    engine_colour = WHITE;
    init_tables();
  }
};

TEST_F(BoardFixture, SetupPlacesPiecesForEachColour) {
  engine_colour = WHITE;
  setup_position();
  EXPECT_EQ(board[25], E_KING);
  EXPECT_EQ(board[24], E_QUEEN);
  EXPECT_EQ(board[95], O_KING);
  EXPECT_EQ(board[94], O_QUEEN);
  engine_colour = BLACK;
  setup_position();
  EXPECT_EQ(board[24], E_KING);
  EXPECT_EQ(board[25], E_QUEEN);
  EXPECT_EQ(board[94], O_KING);
  EXPECT_EQ(board[95], O_QUEEN);
  EXPECT_EQ(engine_cell(rules::square_of(4, 0), BLACK), 94);  // real e1
  EXPECT_EQ(engine_cell(rules::square_of(4, 7), BLACK), 24);  // real e8
}

TEST_F(BoardFixture, OffBoardCellsHoldSentinelExceptCastlingCells) {
  setup_position();
  for (int i = 0; i < BOARD_CELLS; ++i) {
    const bool square = i >= 21 && i <= 98 && i % 10 >= 1 && i % 10 <= 8;
    if (square) continue;
    if (i == 129 || i == 131) EXPECT_EQ(board[i], 0) << i;
    else EXPECT_EQ(board[i], OFF_BOARD) << i;
  }
  for (int s = 41; s <= 78; ++s)
    if (s % 10 >= 1 && s % 10 <= 8) {
      EXPECT_EQ(board[s], EMPTY) << s;
    }
}

}  // namespace
}  // namespace tamsin

namespace tamsin {
namespace {

// Independent reference for the key table: the lagged-Fibonacci generator
// with its seed, drawn in the documented fill order.
std::vector<std::pair<uint32_t, uint32_t>> reference_zobrist_rows() {
  static const int32_t seed[55] = {
      1410651636,  -1282190544, -797491673,  -1402822270, 1571949714,  -1041885012, -805072278,  387949491,
      -1697570559, 1981903553,  -1134715453, 129444464,   1851443344,  -138521391,  224604922,   1455067070,
      -341473812,  1460937157,  -1766604679, 317430674,   -1065612936, 117491133,   832845075,   1961600170,
      1321557429,  747750121,   545747446,   810476036,   503334515,   -206822663,  -1470750741, -556714955,
      -801213165,  -622433342,  29494241,    1180928407,  -81342878,   33062851,    -1073651559, 1145213552,
      -1336982399, -216298793,  -2032305594, 65478801,    -1767758455, 1960622036,  315685891,   1196037864,
      804614524,   1421733266,  2017105031,  -412641396,  810735053,   384606609,   -1901105899};
  std::vector<uint32_t> x(seed, seed + 55);
  size_t j = 23, k = 54;
  auto draw = [&] {
    x[k] += x[j];
    const uint32_t r = x[k];
    j = j == 0 ? 54 : j - 1;
    k = k == 0 ? 54 : k - 1;
    return r;
  };
  std::vector<std::pair<uint32_t, uint32_t>> out(23 * 128, {0u, 0u});
  for (int row : {9, 10, 11, 12, 13, 14, 17, 18, 19, 20, 21, 22})
    for (int sq = 21; sq <= 98; ++sq) {
      const uint32_t lo = draw();
      const uint32_t hi = draw();
      out[row * 128 + sq] = {lo, hi};
    }
  return out;
}

TEST(Zobrist, TableAndInitialKeysMatchIndependentComputation) {
  init_zobrist();
  const auto ref = reference_zobrist_rows();
  // The first draw: x[54] + x[23] modulo 2^32.
  EXPECT_EQ(zobrist[9 * 128 + 21].lo, static_cast<uint32_t>(-1901105899) + 1961600170u);
  for (int code = 0; code < 23; ++code)
    for (int sq = 0; sq < 128; ++sq) {
      ASSERT_EQ(zobrist[code * 128 + sq].lo, ref[code * 128 + sq].first) << code << " " << sq;
      ASSERT_EQ(zobrist[code * 128 + sq].hi, ref[code * 128 + sq].second) << code << " " << sq;
    }
  for (int colour : {WHITE, BLACK}) {
    engine_colour = colour;
    init_tables();
    compute_keys();
    // Reference keys from the reference table over the documented layout.
    uint32_t lo = 0, hi = 0, plo = 0, phi = 0;
    const char* back_e = colour == WHITE ? "RNBQKBNR" : "RNBKQBNR";
    auto code_of = [](char c, bool engine) {
      const char* kinds = "RNBQKP";
      const int e[6] = {9, 10, 11, 12, 13, 14}, o[6] = {18, 19, 20, 21, 22, 17};
      for (int i = 0; i < 6; ++i)
        if (kinds[i] == c) return engine ? e[i] : o[i];
      return 0;
    };
    auto add = [&](int code, int sq) {
      lo ^= ref[code * 128 + sq].first;
      hi ^= ref[code * 128 + sq].second;
      if (code == 14 || code == 17) {
        plo ^= ref[code * 128 + sq].first;
        phi ^= ref[code * 128 + sq].second;
      }
    };
    for (int f = 1; f <= 8; ++f) {
      add(code_of(back_e[f - 1], true), 20 + f);
      add(14, 30 + f);
      add(17, 80 + f);
      add(code_of(back_e[f - 1], false), 90 + f);
    }
    EXPECT_EQ(hash_key.lo, lo);
    EXPECT_EQ(hash_key.hi, hi);
    EXPECT_EQ(pawn_key.lo, plo);
    EXPECT_EQ(pawn_key.hi, phi);
  }
}

TEST(Zobrist, KeyIgnoresSideToMoveAndCastlingRights) {
  init_zobrist();
  engine_colour = WHITE;
  init_tables();
  castle_rights = 3;
  compute_keys();
  const Key before = hash_key;
  castle_rights = 0;
  ply = 2;
  compute_keys();
  EXPECT_EQ(hash_key, before);
  ply = 1;
}

}  // namespace
}  // namespace tamsin

namespace tamsin {
namespace {
using testing_support::place;

TEST(ApplyMove, OpponentCastlingAndPromotion) {
  place(BLACK, {{94, O_KING}, {91, O_ROOK}, {24, E_KING}});
  apply_move(3, 3);
  EXPECT_EQ(board[94], EMPTY);
  EXPECT_EQ(board[91], EMPTY);
  EXPECT_EQ(board[92], O_KING);
  EXPECT_EQ(board[93], O_ROOK);

  place(WHITE, {{31, O_PAWN}, {25, E_KING}, {95, O_KING}});
  opp_promo_piece = O_KNIGHT;
  apply_move(31, 21);
  EXPECT_EQ(board[21], O_KNIGHT);
  EXPECT_EQ(board[31], EMPTY);
  opp_promo_piece = O_QUEEN;

  place(WHITE, {{85, E_PAWN}, {25, E_KING}, {95, O_KING}, {96, O_ROOK}});
  apply_move(85, 96);
  EXPECT_EQ(board[96], E_QUEEN);
}

TEST(ApplyMove, EngineCastlingMovesKingRookAndListsAndClearsRights) {
  place(WHITE, {{25, E_KING}, {28, E_ROOK}, {95, O_KING}});
  castle_rights = 3;
  apply_move(129, 129);
  EXPECT_EQ(board[25], EMPTY);
  EXPECT_EQ(board[28], EMPTY);
  EXPECT_EQ(board[27], E_KING);
  EXPECT_EQ(board[26], E_ROOK);
  EXPECT_EQ(engine_king_sq, 27);
  EXPECT_EQ(castle_rights, 0);
  std::vector<int> list(engine_piece_list, engine_piece_list + engine_list_end);
  std::sort(list.begin(), list.end());
  EXPECT_EQ(list, (std::vector<int>{26, 27}));
}

TEST(ScaleMaterial, EqualMaterialKeepsValuesAndRookUpRaisesOpponentValues) {
  engine_colour = WHITE;
  init_tables();
  EXPECT_EQ(scale_material(), 0);
  const int base[] = {100, 600, 400, 400, 1200, 10000};
  for (int c = O_PAWN; c <= O_KING; ++c) EXPECT_EQ(material_value[c], base[c - O_PAWN]) << c;
  board[98] = EMPTY;  // the opponent loses a rook: engine a rook up
  const int balance = scale_material();
  EXPECT_EQ(balance, 600);
  // E' = 8*100 + 2*600 + 4*400 + 1200 + 1 = 4801, O' = 4201.
  const int v = 1200;
  int t = v * 4801 / 4201;
  t = (t + v) / 2;
  t = (t + v) / 2;
  EXPECT_EQ(material_value[O_QUEEN], t);
  EXPECT_GT(material_value[O_QUEEN], 1200);
  EXPECT_EQ(material_value[O_PAWN], 100);
}

TEST(ClassifyEndgame, CountsQueensAndPieces) {
  struct Case {
    std::initializer_list<std::pair<int, int>> pieces;
    int expected;
  };
  const Case cases[] = {
      {{{25, E_KING}, {95, O_KING}, {35, E_PAWN}, {85, O_PAWN}}, 1},
      {{{25, E_KING}, {95, O_KING}, {24, E_QUEEN}, {94, O_QUEEN}}, 0},
      {{{25, E_KING}, {95, O_KING}, {24, E_QUEEN}, {91, O_ROOK}, {92, O_KNIGHT}, {93, O_BISHOP}}, 1},
      {{{25, E_KING}, {95, O_KING}, {21, E_ROOK}, {22, E_KNIGHT}, {23, E_BISHOP}, {26, E_BISHOP}}, 0},
  };
  for (const Case& c : cases) {
    place(WHITE, c.pieces);
    classify_endgame();
    EXPECT_EQ(endgame_rules, c.expected);
  }
}

TEST(Geometry, AttackMapDirectionsAndDistances) {
  engine_colour = WHITE;
  init_tables();
  auto targets = [](int code, int from) {
    std::vector<int> out;
    for (int t = 0; t < 128; ++t)
      if (attacks(code, from, t)) out.push_back(t);
    return out;
  };
  EXPECT_EQ(targets(E_KING, 21), (std::vector<int>{22, 31, 32}));
  EXPECT_EQ(targets(E_PAWN, 35), (std::vector<int>{44, 46}));
  EXPECT_EQ(targets(O_PAWN, 85), (std::vector<int>{74, 76}));
  EXPECT_EQ(targets(E_KNIGHT, 21), (std::vector<int>{33, 42}));
  EXPECT_EQ(targets(O_KNIGHT, 21), (std::vector<int>{33, 42}));
  EXPECT_EQ(targets(E_ROOK, 21), (std::vector<int>{22, 23, 24, 25, 26, 27, 28, 31, 41, 51, 61, 71, 81, 91}));
  EXPECT_EQ(targets(O_QUEEN, 21).size(), 21u);
  EXPECT_TRUE(targets(15, 55).empty());
  EXPECT_EQ(direction_of(18), 9);
  EXPECT_EQ(direction_of(-70), -10);
  EXPECT_EQ(direction_of(12), 0);
  EXPECT_EQ(direction_of(77), 11);
  EXPECT_EQ(king_tropism[25 * 99 + 25], 60);
  EXPECT_EQ(king_tropism[25 * 99 + 36], 36);
  EXPECT_EQ(king_tropism[21 * 99 + 98], -108);
  EXPECT_EQ(rank_distance[21 * 99 + 91], 7);
  EXPECT_EQ(file_distance[21 * 99 + 28], 7);
}

}  // namespace
}  // namespace tamsin
