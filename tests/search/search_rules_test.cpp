#include <gtest/gtest.h>

#include "../test_board.h"
#include "engine/game_worker.h"
#include "search/search_rules.h"
#include "search/search_side.h"

namespace tamsin {
namespace {

using testing_support::place;

TEST(SearchRules, NullMoveReductionDepths) {
  struct Case {
    int d;
    bool clears;
    int r;
  };
  const Case cases[] = {{1, false, 3}, {1, true, 4}, {4, false, 3}, {7, true, 4},
                        {8, false, 4}, {12, false, 4}, {12, true, 5}, {16, false, 5}};
  for (const Case& c : cases) EXPECT_EQ(null_move_reduction(c.d, c.clears), c.r) << c.d << " " << c.clears;
  // After the reduction at d = 12 the child is still a full-width search;
  // at d = 1 it is the quiescence search (ply <= depth_limit - 1 fails).
  EXPECT_LE(0, 12 - null_move_reduction(12, true) - 1);
  EXPECT_GT(0, 1 - null_move_reduction(1, false) - 1);
}

TEST(SearchRules, LateMoveReductionPicks) {
  struct Case {
    int d, pick;
    bool check, root_window;
    int r;
  };
  const Case cases[] = {
      {3, 8, false, false, 2},  // the ninth pick at d = 3
      {3, 7, false, false, 1},  {3, 1, false, false, 1},  // the second pick
      {3, 0, false, false, 0},  // the first pick
      {1, 5, false, false, 0},  // d = 1
      {2, 9, false, false, 1},  // d = 2: never 2
      {6, 9, true, false, 0},   // in check
      {6, 9, false, true, 0},   // the root window
  };
  for (const Case& c : cases) EXPECT_EQ(late_move_reduction(c.d, c.pick, c.check, c.root_window), c.r) << c.d << " " << c.pick;
}

TEST(SearchRules, NullMoveMaterialUnderEndgameRules) {
  // King, rook and pawns: the rook is worth exactly material_value[9], not more.
  place(WHITE, {{25, E_KING}, {21, E_ROOK}, {32, E_PAWN}, {33, E_PAWN}, {95, O_KING}, {84, O_PAWN}});
  endgame_rules = 1;
  EXPECT_FALSE(null_move_material_ok<EngineNode>(10));
  EXPECT_TRUE(null_move_material_ok<EngineNode>(9));
  // The opponent has pawns and its king only: never.
  EXPECT_FALSE(null_move_material_ok<OppNode>(3));
  // Rook and knight together are worth more than a rook.
  board[22] = E_KNIGHT;
  build_piece_lists();
  EXPECT_TRUE(null_move_material_ok<EngineNode>(20));
  // A square named twice in the list counts once.
  place(WHITE, {{25, E_KING}, {44, E_KNIGHT}, {95, O_KING}});
  engine_piece_list[engine_list_end] = 44;
  engine_piece_list[++engine_list_end] = -1;
  endgame_rules = 1;
  EXPECT_FALSE(null_move_material_ok<EngineNode>(10));  // 400, not 800
  EXPECT_TRUE(null_move_material_ok<EngineNode>(9));
  for (int s = 0; s < BOARD_CELLS; ++s) EXPECT_EQ(square_mark[s], 0);
  endgame_rules = 0;
  EXPECT_TRUE(null_move_material_ok<OppNode>(40));
}

}  // namespace
}  // namespace tamsin
