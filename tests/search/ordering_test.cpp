#include <gtest/gtest.h>

#include <climits>

#include "engine/game_worker.h"
#include "core/geometry.h"
#include "search/ordering.h"

namespace tamsin {
namespace {

struct OrderingFixture : ::testing::Test {
  void SetUp() override {
    engine_colour = WHITE;
    init_tables();
    init_history_bonus();
    clear_history_table();
  }
};

TEST_F(OrderingFixture, PickReturnsHighestFirstAndLowestSlotAmongEquals) {
  const int b = block_start(3);
  const int scores[4] = {5, 9, 9, 0};
  for (int i = 0; i < 4; ++i) move_score[b + i] = scores[i];
  EXPECT_EQ(pick_move(b, b + 3), b + 1);
  EXPECT_EQ(pick_move(b, b + 3), b + 2);
  EXPECT_EQ(pick_move(b, b + 3), b);
  EXPECT_EQ(pick_move(b, b + 3), b + 3);
  EXPECT_EQ(move_score[b + 4], INT32_MAX);
  EXPECT_EQ(move_score[b + 1], TAKEN_SCORE);
  EXPECT_EQ(pick_move(b, b + 3), -1);  // nothing left
}

TEST_F(OrderingFixture, PickOfOneMoveAndOfEmptyList) {
  const int b = block_start(2);
  move_score[b] = 26900;
  EXPECT_EQ(pick_move(b, b), b);
  EXPECT_EQ(move_score[b + 1], INT32_MAX);
  EXPECT_EQ(pick_move(b, b - 1), -1);
}

TEST_F(OrderingFixture, PickOnFullLastBlockUsesSpareSlot) {
  const int b = block_start(MAX_PLY - 1);
  for (int i = 0; i < BLOCK_SIZE; ++i) move_score[b + i] = i % 7;
  const int first = pick_move(b, b + BLOCK_SIZE - 1);
  EXPECT_EQ(first, b + 6);
  EXPECT_EQ(move_score[MOVE_STORE_SIZE], INT32_MAX);
}

TEST_F(OrderingFixture, HistoryBonusTable) {
  const int cases[][2] = {{0, 0}, {3, 9}, {15, 225}, {16, 256}, {40, 256}, {63, 256}};
  for (auto [d, bonus] : cases) EXPECT_EQ(history_bonus[d], bonus) << d;
}

TEST_F(OrderingFixture, HistoryHalvesWhenAnEntryPassesTheLimit) {
  history[35 * 256 + 55] = 16384 - 9;
  history[22 * 256 + 43] = 101;
  reward_history(35, 55, 3);  // exactly 16384: no halving
  EXPECT_EQ(history[35 * 256 + 55], 16384);
  EXPECT_EQ(history[22 * 256 + 43], 101);
  reward_history(35, 55, 1);  // 16385: the whole table halves, itself included
  EXPECT_EQ(history[35 * 256 + 55], 8192);
  EXPECT_EQ(history[22 * 256 + 43], 50);
}

TEST_F(OrderingFixture, HalvingTruncatesAndLeavesUnusedColumnsAlone) {
  history[21 * 256 + 31] = 1;
  history[21 * 256 + 133] = 7;  // column above 132: never used
  halve_history();
  EXPECT_EQ(history[21 * 256 + 31], 0);
  EXPECT_EQ(history[21 * 256 + 133], 7);
  clear_history_table();
  EXPECT_EQ(history[21 * 256 + 133], 7);
}

TEST_F(OrderingFixture, RecordPvCopiesFixedLengthOfChildLine) {
  pv_limit = 6;
  for (int k = 0; k < 5; ++k) {
    pv_from[4][k] = 40 + k;
    pv_to[4][k] = 50 + k;
    pv_from[3][k + 1] = -1;
  }
  ply = 3;
  record_pv(25, 45);
  EXPECT_EQ(pv_from[3][0], 25);
  EXPECT_EQ(pv_to[3][0], 45);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(pv_from[3][k + 1], 40 + k);
    EXPECT_EQ(pv_to[3][k + 1], 50 + k);
  }
  EXPECT_EQ(pv_from[3][4], -1);  // pv_limit - q = 3 entries only
  ply = 6;
  pv_from[6][1] = -1;
  record_pv(31, 41);
  EXPECT_EQ(pv_from[6][0], 31);
  EXPECT_EQ(pv_from[6][1], -1);
}

}  // namespace
}  // namespace tamsin
