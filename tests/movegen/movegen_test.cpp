#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "engine/game_worker.h"
#include "core/board.h"
#include "core/geometry.h"
#include "movegen/generate.h"
#include "movegen/movelist.h"
#include "test_board.h"

namespace tamsin {
namespace {
using testing_support::place;
using Move = std::tuple<int, int, int>;  // from, to, score

// Moves of the whole-side block of the current ply (fill index on the last slot).
std::vector<Move> block_moves(int last) {
  std::vector<Move> out;
  for (int i = block_start(ply); i <= last; ++i) out.emplace_back(move_from[i], move_to[i], move_score[i]);
  return out;
}

// Moves appended by a piece generator (fill index on the next free slot).
template <class Gen>
std::vector<Move> piece_moves(int from, int32_t& fill, Gen gen) {
  fill = block_start(ply);
  gen_from = from;
  gen();
  return block_moves(fill - 1);
}

struct MovegenTest : ::testing::Test {
  void SetUp() override {
    ply = 1;
    depth_limit = 10;
    for (int& h : history) h = 0;
  }
};

TEST_F(MovegenTest, InitialPositionHasTwentyMovesForEachSideAndColour) {
  for (int colour : {WHITE, BLACK}) {
    engine_colour = colour;
    init_tables();
    build_piece_lists();
    generate_engine_moves();
    EXPECT_EQ(move_end - block_start(ply) + 1, 20);
    EXPECT_EQ(opp_in_check_flag, 0);
    for (auto [f, t, s] : block_moves(move_end)) EXPECT_EQ(s, 0);
    generate_opp_moves();
    auto opp = block_moves(opp_move_end);
    EXPECT_EQ(opp.size(), 20u);
    EXPECT_EQ(in_check_flag, 0);
    for (int f = 81; f <= 88; ++f)
      EXPECT_NE(std::find(opp.begin(), opp.end(), Move{f, f - 20, 0}), opp.end()) << f;
    for (int i = 0; i < BOARD_CELLS; ++i) ASSERT_EQ(square_mark[i], 0);
  }
}

TEST_F(MovegenTest, KnightOnItsHomeSquare) {
  engine_colour = WHITE;
  init_tables();
  build_piece_lists();
  EXPECT_EQ(piece_moves(22, move_end, [] { engine_piece_moves(GenMode::All); }),
            (std::vector<Move>{{22, 41, 0}, {22, 43, 0}}));
}

TEST_F(MovegenTest, EngineDoublePushBesideOpponentPawnIsNotGenerated) {
  place(WHITE, {{25, E_KING}, {95, O_KING}, {35, E_PAWN}, {54, O_PAWN}});
  EXPECT_EQ(piece_moves(35, move_end, [] { engine_piece_moves(GenMode::All); }), (std::vector<Move>{{35, 45, 0}}));
  EXPECT_EQ(piece_moves(35, move_end, [] { engine_piece_moves(GenMode::Quiet); }), (std::vector<Move>{{35, 45, 0}}));
  place(WHITE, {{25, E_KING}, {95, O_KING}, {35, E_PAWN}, {46, O_PAWN}});
  EXPECT_EQ(piece_moves(35, move_end, [] { engine_piece_moves(GenMode::All); }),
            (std::vector<Move>{{35, 46, 23000}, {35, 45, 0}, {35, 55, 0}}));
  // The opponent's double push beside an engine pawn is generated.
  place(WHITE, {{25, E_KING}, {95, O_KING}, {85, O_PAWN}, {64, E_PAWN}});
  EXPECT_EQ(piece_moves(85, opp_move_end, [] { opp_piece_moves(GenMode::All); }),
            (std::vector<Move>{{85, 75, 0}, {85, 65, 0}}));
}

TEST_F(MovegenTest, PromotionPushScoresByMode) {
  history[85 * 256 + 95] = 7;
  place(WHITE, {{25, E_KING}, {91, O_KING}, {85, E_PAWN}, {96, O_ROOK}});
  EXPECT_EQ(piece_moves(85, move_end, [] { engine_piece_moves(GenMode::All); }),
            (std::vector<Move>{{85, 96, 26600}, {85, 95, 7}}));
  EXPECT_EQ(piece_moves(85, move_end, [] { engine_piece_moves(GenMode::Captures); }),
            (std::vector<Move>{{85, 96, 26600}, {85, 95, 26900}}));
  EXPECT_TRUE(piece_moves(85, move_end, [] { engine_piece_moves(GenMode::Quiet); }).empty());

  history[35 * 256 + 25] = 5;
  place(WHITE, {{28, E_KING}, {98, O_KING}, {35, O_PAWN}, {26, E_ROOK}});
  EXPECT_EQ(piece_moves(35, opp_move_end, [] { opp_piece_moves(GenMode::All); }),
            (std::vector<Move>{{35, 26, 26600}, {35, 25, 5}}));
  EXPECT_EQ(piece_moves(35, opp_move_end, [] { opp_piece_moves(GenMode::Captures); }),
            (std::vector<Move>{{35, 26, 26600}, {35, 25, 26900}}));
  EXPECT_TRUE(piece_moves(35, opp_move_end, [] { opp_piece_moves(GenMode::Quiet); }).empty());
}

TEST_F(MovegenTest, SlidersWalkInDirectionOrderNearestFirstCaptureLast) {
  place(WHITE, {{21, E_ROOK}, {31, E_PAWN}, {95, O_KING}, {85, E_KING}, {26, O_KNIGHT}});
  EXPECT_EQ(piece_moves(21, move_end, [] { engine_piece_moves(GenMode::All); }),
            (std::vector<Move>{{21, 22, 0}, {21, 23, 0}, {21, 24, 0}, {21, 25, 0}, {21, 26, 23600}}));
  EXPECT_EQ(piece_moves(21, move_end, [] { engine_piece_moves(GenMode::Captures); }),
            (std::vector<Move>{{21, 26, 23600}}));

  place(WHITE, {{55, O_QUEEN}, {21, E_KING}, {98, O_KING}});
  auto all = piece_moves(55, opp_move_end, [] { opp_piece_moves(GenMode::All); });
  ASSERT_GE(all.size(), 8u);
  const std::vector<int> first{std::get<1>(all[0]), std::get<1>(all[1]), std::get<1>(all[2]), std::get<1>(all[3])};
  EXPECT_EQ(first, (std::vector<int>{65, 75, 85, 95}));
  const size_t n = all.size();
  const std::vector<int> last{std::get<1>(all[n - 4]), std::get<1>(all[n - 3]), std::get<1>(all[n - 2]),
                              std::get<1>(all[n - 1])};
  EXPECT_EQ(last, (std::vector<int>{64, 73, 82, 91}));
  EXPECT_TRUE(piece_moves(55, opp_move_end, [] { opp_piece_moves(GenMode::Captures); }).empty());
}

TEST_F(MovegenTest, StaleAndDuplicateListEntriesAreSkipped) {
  place(WHITE, {{25, E_KING}, {95, O_KING}, {44, E_KNIGHT}, {66, O_PAWN}});
  // The list names 44 twice and 66 (an opponent pawn) once.
  engine_piece_list[0] = 44;
  engine_piece_list[1] = 44;
  engine_piece_list[2] = 66;
  engine_piece_list[3] = 25;
  engine_piece_list[4] = -1;
  engine_list_end = 4;
  generate_engine_moves();
  auto moves = block_moves(move_end);
  // The knight's step to 25 meets its own king: seven moves, plus five king moves.
  EXPECT_EQ(std::count_if(moves.begin(), moves.end(), [](const Move& m) { return std::get<0>(m) == 44; }), 7);
  EXPECT_EQ(std::count_if(moves.begin(), moves.end(), [](const Move& m) { return std::get<0>(m) == 66; }), 0);
  EXPECT_EQ(moves.size(), 7u + 5u);
}

TEST_F(MovegenTest, KingCaptureSetsFlagAndScoresTopmost) {
  place(WHITE, {{25, E_KING}, {95, O_KING}, {55, E_ROOK}});
  generate_engine_moves();
  auto moves = block_moves(move_end);
  EXPECT_NE(std::find(moves.begin(), moves.end(), Move{55, 95, 29000}), moves.end());
  EXPECT_EQ(opp_in_check_flag, 1);
  place(WHITE, {{25, E_KING}, {95, O_KING}, {45, O_KNIGHT}});
  generate_opp_moves();
  moves = block_moves(opp_move_end);
  EXPECT_NE(std::find(moves.begin(), moves.end(), Move{45, 33, 0}), moves.end());
  EXPECT_EQ(in_check_flag, 0);
  place(WHITE, {{25, E_KING}, {95, O_KING}, {46, O_KNIGHT}});
  generate_opp_captures();
  moves = block_moves(opp_move_end);
  EXPECT_EQ(moves, (std::vector<Move>{{46, 25, 29000}}));
  EXPECT_EQ(in_check_flag, 1);
}

TEST_F(MovegenTest, EmptyResultLeavesIndexBeforeBlockAndOtherPliesUntouched) {
  engine_colour = WHITE;
  init_tables();
  build_piece_lists();
  ply = 4;
  generate_opp_moves();
  const auto at_four = block_moves(opp_move_end);
  ASSERT_EQ(at_four.size(), 20u);
  // Every engine list entry is stale: no engine move at all.
  place(WHITE, {{25, E_KING}, {95, O_KING}, {66, O_PAWN}});
  engine_piece_list[0] = 66;
  engine_piece_list[1] = -1;
  engine_list_end = 1;
  ply = 5;
  generate_engine_moves();
  EXPECT_EQ(move_end, block_start(5) - 1);
  EXPECT_TRUE(block_moves(move_end).empty());
  ply = 4;
  EXPECT_EQ(block_moves(block_start(4) + 19), at_four);
  // The king has captures but no quiet move: the quiet list is empty.
  place(WHITE, {{21, E_KING}, {22, O_KNIGHT}, {31, O_KNIGHT}, {32, O_KNIGHT}, {98, O_KING}});
  ply = 5;
  generate_engine_quiets();
  EXPECT_EQ(move_end, block_start(5) - 1);
  generate_engine_captures();
  EXPECT_EQ(block_moves(move_end).size(), 3u);
  ply = 1;
}

TEST_F(MovegenTest, QuietGenerationHasNoCapturesPromotionsOrCastling) {
  place(WHITE, {{25, E_KING}, {28, E_ROOK}, {95, O_KING}, {85, E_PAWN}, {66, O_PAWN}, {55, E_BISHOP}});
  generate_engine_quiets();
  for (auto [f, t, s] : block_moves(move_end)) {
    EXPECT_EQ(board[t], EMPTY);
    EXPECT_NE(f, 85);  // the push onto the last rank belongs to the capture phase
    EXPECT_LT(f, 129);
  }
  EXPECT_EQ(opp_in_check_flag, 0);
}

TEST_F(MovegenTest, OppMoveIsGeneratedFollowsTheModeOfThePly) {
  engine_colour = WHITE;
  init_tables();
  build_piece_lists();
  ply = 2;
  depth_limit = 5;
  EXPECT_EQ(opp_move_is_generated(85, 65), 1);
  depth_limit = 2;
  EXPECT_EQ(opp_move_is_generated(85, 65), 0);
  depth_limit = 5;
  EXPECT_EQ(opp_move_is_generated(55, 45), 0);  // empty from-square
  EXPECT_EQ(opp_move_is_generated(92, 82), 0);  // to-square holds an opponent piece
  EXPECT_EQ(opp_move_is_generated(92, 73), 1);
  ply = 1;
}

TEST_F(MovegenTest, CaptureOrderFollowsVictimThenCheapestAttacker) {
  engine_colour = WHITE;
  init_tables();
  EXPECT_EQ(capture_order[E_QUEEN * 32 + O_KNIGHT], 23400);
  EXPECT_EQ(capture_order[O_QUEEN * 32 + E_KNIGHT], 23400);
  EXPECT_EQ(capture_order[O_KING * 32 + E_QUEEN], 26900);
  EXPECT_EQ(capture_order[E_PAWN * 32 + O_PAWN], 23000);
  EXPECT_EQ(capture_order[E_KING * 32 + O_PAWN], 22100);
  for (int a : {E_PAWN, E_KNIGHT, E_BISHOP, E_ROOK, E_QUEEN, E_KING}) EXPECT_EQ(capture_order[a * 32 + O_KING], 29000);
  EXPECT_EQ(capture_order[E_ROOK * 32 + E_PAWN], 0);
}

TEST_F(MovegenTest, FullBlockNeverSpillsIntoTheNextPly) {
  // Nine queens and two rooks: more than 128 pseudo-legal moves.
  place(WHITE, {{21, E_KING}, {98, O_KING}, {31, E_QUEEN}, {42, E_QUEEN}, {53, E_QUEEN}, {64, E_QUEEN},
                {75, E_QUEEN}, {86, E_QUEEN}, {37, E_QUEEN}, {48, E_QUEEN}, {26, E_QUEEN}, {71, E_ROOK}, {83, E_ROOK}});
  ply = 3;
  move_from[block_start(4)] = 4242;
  generate_engine_moves();
  EXPECT_EQ(move_end, block_start(3) + BLOCK_SIZE - 1);
  EXPECT_EQ(move_from[block_start(4)], 4242);
  ply = 1;
}

}  // namespace
}  // namespace tamsin
