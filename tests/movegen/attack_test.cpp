#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/game_worker.h"
#include "core/board.h"
#include "movegen/attack.h"
#include "movegen/movelist.h"
#include "core/castle.h"
#include "test_board.h"

namespace tamsin {
namespace {
using testing_support::place;

struct AttackTest : ::testing::Test {
  void SetUp() override {
    ply = 1;
    for (int& h : attacker_hint) h = 0;
  }
};

TEST_F(AttackTest, SliderOnOpenFileAttacksAndSetsHint) {
  place(WHITE, {{25, E_KING}, {85, O_ROOK}, {91, O_KING}});
  EXPECT_EQ(opp_attacks_square(25), 1);
  EXPECT_EQ(attacker_hint[ply], 85);
  board[35] = E_PAWN;
  build_piece_lists();
  EXPECT_EQ(opp_attacks_square(25), 0);
}

TEST_F(AttackTest, PawnsAttackDiagonallyOnly) {
  place(WHITE, {{21, E_KING}, {36, O_PAWN}, {98, O_KING}, {55, E_PAWN}});
  EXPECT_EQ(opp_attacks_square(25), 1);
  EXPECT_EQ(opp_attacks_square(27), 1);
  EXPECT_EQ(opp_attacks_square(26), 0);
  EXPECT_EQ(engine_attacks_square(64), 1);
  EXPECT_EQ(engine_attacks_square(66), 1);
  EXPECT_EQ(engine_attacks_square(65), 0);
  EXPECT_EQ(engine_attacks_square(44), 0);
}

TEST_F(AttackTest, StaleHintAndStaleListEntriesNeverCount) {
  place(WHITE, {{25, E_KING}, {85, O_ROOK}, {91, O_KING}});
  ASSERT_EQ(opp_attacks_square(25), 1);
  // The rook is gone from 85; the hint and the list still name it, and an
  // engine rook now stands there on the e-file above the engine king.
  board[85] = E_ROOK;
  EXPECT_EQ(opp_attacks_square(25), 0);
  board[85] = EMPTY;
  EXPECT_EQ(opp_attacks_square(25), 0);
  // A hint naming an empty square is ignored; the list scan decides.
  board[75] = O_QUEEN;
  build_piece_lists();
  attacker_hint[ply] = 85;
  EXPECT_EQ(opp_attacks_square(25), 1);
  EXPECT_EQ(attacker_hint[ply], 75);
}

TEST_F(AttackTest, OffBoardTargetIsNeverAttacked) {
  place(WHITE, {{25, E_KING}, {85, O_QUEEN}, {91, O_KING}});
  EXPECT_EQ(opp_attacks_square(20), 0);
  EXPECT_EQ(opp_attacks_square(99), 0);
}

struct CastleCase {
  int colour;
  int code;
  std::vector<std::pair<int, int>> extra;  // additional pieces
  int expected;
};

TEST_F(AttackTest, CastleAllowedAllCodes) {
  const CastleCase cases[] = {
      {WHITE, 129, {}, 1},
      {WHITE, 129, {{62, O_BISHOP}}, 0},  // attacks 26
      {WHITE, 129, {{88, O_ROOK}}, 1},    // attacks only the rook on 28
      {WHITE, 129, {{27, E_KNIGHT}}, 0},  // path not empty
      {WHITE, 130, {}, 1},
      {WHITE, 130, {{82, O_ROOK}}, 1},    // attacks only 22, not tested
      {WHITE, 130, {{83, O_ROOK}}, 0},    // attacks 23
      {WHITE, 130, {{22, E_KNIGHT}}, 0},  // 22 must be empty
      {BLACK, 131, {}, 1},
      {BLACK, 131, {{82, O_ROOK}}, 0},    // attacks 22
      {BLACK, 132, {}, 1},
      {BLACK, 132, {{35, O_KNIGHT}}, 1},  // attacks 27 (and 23) only: not tested
      {BLACK, 132, {{38, O_KNIGHT}}, 0},  // attacks 26
      {WHITE, 131, {}, 0},                // wrong home square for this colour
      {WHITE, 7, {}, 0},
  };
  for (const CastleCase& c : cases) {
    const bool white = c.colour == WHITE;
    place(c.colour, {{white ? 25 : 24, E_KING}, {21, E_ROOK}, {28, E_ROOK}, {white ? 95 : 94, O_KING}});
    for (auto [sq, code] : c.extra) board[sq] = code;
    build_piece_lists();
    int saved_board[BOARD_CELLS];
    std::memcpy(saved_board, board, sizeof board);
    const int king = engine_king_sq;
    EXPECT_EQ(castle_allowed(c.code), c.expected) << "code " << c.code << " case extra " << c.extra.size();
    EXPECT_EQ(std::memcmp(saved_board, board, sizeof board), 0);
    EXPECT_EQ(engine_king_sq, king);
    EXPECT_EQ(ply, 1);
  }
}

TEST_F(AttackTest, KingInCheckAtHomeForbidsEveryCastling) {
  for (int colour : {WHITE, BLACK}) {
    const int home = colour == WHITE ? 25 : 24;
    place(colour, {{home, E_KING}, {21, E_ROOK}, {28, E_ROOK}, {home + 60, O_ROOK}, {99 - 8, O_KING}});
    for (int code = 129; code <= 132; ++code) EXPECT_EQ(castle_allowed(code), 0) << colour << " " << code;
  }
}

TEST_F(AttackTest, MakeAndUnmakeCastleRestoreEverything) {
  place(WHITE, {{25, E_KING}, {28, E_ROOK}, {21, E_ROOK}, {95, O_KING}});
  make_castle(129);
  EXPECT_EQ(board[25], EMPTY);
  EXPECT_EQ(board[28], EMPTY);
  EXPECT_EQ(board[27], E_KING);
  EXPECT_EQ(board[26], E_ROOK);
  EXPECT_EQ(engine_king_sq, 27);
  unmake_castle(129);
  EXPECT_EQ(board[25], E_KING);
  EXPECT_EQ(board[28], E_ROOK);
  EXPECT_EQ(board[26], EMPTY);
  EXPECT_EQ(board[27], EMPTY);
  EXPECT_EQ(engine_king_sq, 25);
  std::vector<int> list(engine_piece_list, engine_piece_list + engine_list_end);
  std::sort(list.begin(), list.end());
  EXPECT_EQ(list, (std::vector<int>{21, 25, 28}));
  move_engine_piece(21, 31);
  EXPECT_EQ(engine_king_sq, 25);
}

}  // namespace
}  // namespace tamsin
