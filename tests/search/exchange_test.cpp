#include <gtest/gtest.h>

#include "../test_board.h"
#include "engine/game_worker.h"
#include "search/exchange.h"
#include "search/make.h"
#include "search/ordering.h"
#include "search/search_state.h"

namespace tamsin {
namespace {

using testing_support::place;

struct ExchangeFixture : ::testing::Test {
  void SetUp() override {
    ply = 3;
    node_count = 0;
  }
  // Makes the engine capture from -> to on the board and runs the engine test.
  static int engine_capture(int from, int to) {
    MoveRecord r;
    make_move<EngineNode, MakeForm::Bare>(from, to, r);
    const int verdict = engine_capture_test(to, r.victim);
    unmake_move<EngineNode>(r);
    return verdict;
  }
  static int opponent_capture(int from, int to) {
    MoveRecord r;
    make_move<OppNode, MakeForm::Bare>(from, to, r);
    const int verdict = opponent_capture_test(to, r.victim);
    unmake_move<OppNode>(r);
    return verdict;
  }
};

TEST_F(ExchangeFixture, UndefendedTargetIsAcceptedAfterOneGeneration) {
  place(WHITE, {{25, E_KING}, {95, O_KING}, {44, E_KNIGHT}, {56, O_PAWN}});
  EXPECT_EQ(engine_capture(44, 56), 1);
  EXPECT_EQ(node_count, 1);
  EXPECT_EQ(ply, 3);
}

TEST_F(ExchangeFixture, EngineTestCases) {
  struct Case {
    const char* what;
    std::initializer_list<std::pair<int, int>> pieces;
    int from, to, accept;
  };
  const Case cases[] = {
      // Recapture by a pawn: the balance after it counts as 0, so accepted.
      {"knight takes pawn defended by a pawn", {{25, E_KING}, {95, O_KING}, {44, E_KNIGHT}, {56, O_PAWN}, {67, O_PAWN}}, 44, 56, 1},
      {"king takes a defended pawn", {{25, E_KING}, {95, O_KING}, {36, O_PAWN}, {47, O_PAWN}}, 25, 36, 0},
      // The opponent king recaptures onto a square the engine still attacks.
      {"only recapture by the king", {{25, E_KING}, {86, O_KING}, {45, E_ROOK}, {55, E_ROOK}, {75, O_PAWN}}, 55, 75, 1},
      {"rook takes pawn defended by a knight", {{25, E_KING}, {98, O_KING}, {51, E_ROOK}, {56, O_PAWN}, {77, O_KNIGHT}}, 51, 56, 0},
  };
  for (const Case& c : cases) {
    place(WHITE, c.pieces);
    ply = 3;
    EXPECT_EQ(engine_capture(c.from, c.to), c.accept) << c.what;
    EXPECT_EQ(ply, 3) << c.what;
  }
}

TEST_F(ExchangeFixture, EngineTestRejectsAbovePly60) {
  place(WHITE, {{25, E_KING}, {95, O_KING}, {44, E_KNIGHT}, {56, O_PAWN}});
  ply = 61;
  EXPECT_EQ(engine_capture(44, 56), 0);
  EXPECT_EQ(node_count, 0);
}

TEST_F(ExchangeFixture, OpponentTestCases) {
  // Rook takes a pawn that an engine knight defends: the opponent loses.
  place(WHITE, {{25, E_KING}, {98, O_KING}, {44, E_PAWN}, {84, O_ROOK}, {63, E_KNIGHT}});
  EXPECT_EQ(opponent_capture(84, 44), 0);
  // Undefended: accepted.
  place(WHITE, {{25, E_KING}, {98, O_KING}, {44, E_PAWN}, {84, O_ROOK}});
  EXPECT_EQ(opponent_capture(84, 44), 1);
  // The opponent king takes onto a square the engine attacks.
  place(WHITE, {{25, E_KING}, {66, O_KING}, {55, E_PAWN}, {44, E_PAWN}});
  EXPECT_EQ(opponent_capture(66, 55), 0);
  EXPECT_EQ(ply, 3);
}

TEST_F(ExchangeFixture, CapturesOntoSquareCheapestFirstThenListOrder) {
  // Opponent attackers of 44: queen on 84 (file), two knights on 63 and 65,
  // a pawn on 55, a bishop on 66 blocked by a piece on 55.
  place(WHITE, {{25, E_KING}, {98, O_KING}, {44, E_ROOK}, {84, O_QUEEN}, {63, O_KNIGHT}, {65, O_KNIGHT}, {55, O_PAWN},
                {66, O_BISHOP}});
  gen_opp_captures_to(44);
  const int b = block_start(ply);
  ASSERT_EQ(opp_move_end, b + 3);  // four captures; the blocked bishop is not listed
  EXPECT_EQ(in_check_flag, 0);
  const int order[4] = {55, 63, 65, 84};  // pawn, knights in list order (21 upward), queen
  for (int k = 0; k < 4; ++k) EXPECT_EQ(move_from[pick_move(b, opp_move_end)], order[k]) << k;
  for (int s = 0; s < BOARD_CELLS; ++s) EXPECT_EQ(square_mark[s], 0);
}

TEST_F(ExchangeFixture, CaptureOntoKingSetsTheFlag) {
  place(WHITE, {{25, E_KING}, {98, O_KING}, {85, O_ROOK}});
  gen_opp_captures_to(25);
  EXPECT_EQ(in_check_flag, 1);
  gen_engine_captures_to(85);
  EXPECT_EQ(opp_in_check_flag, 0);
  EXPECT_EQ(move_end, block_start(ply) - 1);
}

TEST_F(ExchangeFixture, BalanceAtOrBelowLowerReturnsAtOnce) {
  place(WHITE, {{25, E_KING}, {98, O_KING}, {44, E_ROOK}, {55, O_PAWN}});
  move_from[block_start(ply + 1)] = 77;
  EXPECT_EQ(static_exchange(1, -1, -1, 44), -1);
  EXPECT_EQ(node_count, 1);
  EXPECT_EQ(move_from[block_start(ply + 1)], 77);  // nothing generated
  EXPECT_EQ(static_exchange(1, -1, 600, 44), 1);   // even losing the rook stays above upper
}

TEST_F(ExchangeFixture, OpponentPawnPromotingOnTheSquareCountsTheQueen) {
  // Engine knight takes a rook on 23; an opponent pawn on 32 recaptures and
  // promotes: g = 500 - 800, the queen then stands on 23.
  place(WHITE, {{25, E_KING}, {98, O_KING}, {44, E_KNIGHT}, {23, O_ROOK}, {32, O_PAWN}});
  EXPECT_EQ(engine_capture(44, 23), 0);
  EXPECT_EQ(board[32], O_PAWN);
  EXPECT_EQ(board[23], O_ROOK);
}

}  // namespace
}  // namespace tamsin
