#include <gtest/gtest.h>

#include "core/board.h"
#include "core/geometry.h"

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
  EXPECT_EQ(internal_square(5, 1), 94);  // real e1
  EXPECT_EQ(internal_square(5, 8), 24);  // real e8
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
    if (s % 10 >= 1 && s % 10 <= 8) EXPECT_EQ(board[s], EMPTY) << s;
}

}  // namespace
}  // namespace tamsin
