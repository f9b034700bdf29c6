#include <gtest/gtest.h>

#include <string>

#include "core/board.h"
#include "engine/board_link.h"
#include "eval/eval.h"
#include "eval/eval_positions.h"

namespace tamsin {
namespace {
using eval_testing::mirrored;
using eval_testing::Placement;
using eval_testing::put;

struct PawnTest : ::testing::Test {
  void SetUp() override { eval_testing::reset_eval_state(); }
};

TEST_F(PawnTest, InitialPositionIsZero) {
  for (int colour : {WHITE, BLACK}) {
    engine_colour = colour;
    setup_position();
    EXPECT_EQ(pawn_structure(0, 0), 0) << colour;
  }
}

struct PawnCase {
  const char* what;
  Placement pawns;
  int expected;
};

// Scores that do not depend on the engine's colour.
TEST_F(PawnTest, StructureExamples) {
  const PawnCase cases[] = {
      // Duo 60 + 60, central advance 160 + 160; nothing isolated, backward or passed.
      {"d4 e4 against d7 e7", {{54, E_PAWN}, {55, E_PAWN}, {84, O_PAWN}, {85, O_PAWN}}, 440},
      // Isolated on a file without enemy pawns -300, passed on rank 5 +800.
      {"lone a5 pawn", {{61, E_PAWN}}, 500},
      // Doubled -200, two isolated pawns on a file with an enemy pawn -500,
      // the isolated enemy pawn +250, central advance of the pawn on 43 +50.
      {"doubled c-pawns", {{33, E_PAWN}, {43, E_PAWN}, {83, O_PAWN}}, -400},
      // 33 is backward (-200 on a file without enemy pawns); both passed:
      // 128 + 288; central advance of 44: 80.
      {"backward c2", {{33, E_PAWN}, {44, E_PAWN}}, 128 + 288 + 80 - 200},
      // With an enemy pawn on the c-file: backward -150, nothing passed, the
      // isolated enemy pawn +250.
      {"backward c2, enemy on the file", {{33, E_PAWN}, {44, E_PAWN}, {83, O_PAWN}}, 80 - 150 + 250},
      // Duo only from rank 4: pawns on 41, 42 (rank 3) pass each other's test.
      {"duo below rank 4", {{41, E_PAWN}, {42, E_PAWN}}, 2 * 288},
      {"duo on rank 4", {{51, E_PAWN}, {52, E_PAWN}}, 120 + 2 * 512},
      // Four, three and five isolated passed pawns on the b-file.
      {"three on a file", {{32, E_PAWN}, {42, E_PAWN}, {52, E_PAWN}}, -400 - 900 + 32 * (4 + 9 + 16)},
      {"four on a file", {{32, E_PAWN}, {42, E_PAWN}, {52, E_PAWN}, {62, E_PAWN}},
       -800 - 1200 + 32 * (4 + 9 + 16 + 25)},
      {"five on a file", {{32, E_PAWN}, {42, E_PAWN}, {52, E_PAWN}, {62, E_PAWN}, {72, E_PAWN}},
       -1500 + 32 * (4 + 9 + 16 + 25 + 36)},
      // An enemy pawn ahead on a neighbouring file stops a passed pawn; one
      // behind does not. Duo 120, central advance of 53: 100. The enemy pawn
      // is isolated on a file without engine pawns (+300) and advanced on
      // the d-file (80 a rank).
      {"stopped by a neighbouring file", {{52, E_PAWN}, {53, E_PAWN}, {74, O_PAWN}}, 120 + 100 + 512 - 80 + 300},
      {"enemy pawn behind", {{52, E_PAWN}, {53, E_PAWN}, {44, O_PAWN}},
       120 + 100 + 2 * 512 - 4 * 80 - 32 * 36 + 300},
  };
  for (int colour : {WHITE, BLACK}) {
    for (const PawnCase& c : cases) {
      put(colour, c.pawns);
      EXPECT_EQ(pawn_structure(0, 0), c.expected) << c.what << " colour " << colour;
    }
  }
}

// The opponent's terms mirror the engine's, except its central-advance
// weights: by real file, c 40, d 80, e 80, f 20.
TEST_F(PawnTest, OpponentMirrorsWithItsOwnCentralWeights) {
  put(WHITE, mirrored({{54, E_PAWN}, {55, E_PAWN}, {84, O_PAWN}, {85, O_PAWN}}));
  EXPECT_EQ(pawn_structure(0, 0), -440);  // d and e weigh 80 for both sides
  put(WHITE, mirrored({{61, E_PAWN}}));
  EXPECT_EQ(pawn_structure(0, 0), -500);
  // Mirror of the doubled c-pawns (-400, of which +50 is the engine's
  // central advance): the opponent's pawn on 73 advanced one rank on
  // internal file 3, the c-file (40) for a white engine and the f-file (20)
  // for a black one.
  const Placement doubled = mirrored({{33, E_PAWN}, {43, E_PAWN}, {83, O_PAWN}});
  put(WHITE, doubled);
  EXPECT_EQ(pawn_structure(0, 0), 400 + 50 - 40);
  put(BLACK, doubled);
  EXPECT_EQ(pawn_structure(0, 0), 400 + 50 - 20);

  // A lone opponent pawn two ranks advanced on internal file 3 or 6: passed
  // (-32 x 16), isolated (+300), and the central advance 2 x weight.
  struct Case { int colour, square, central; };
  const Case cases[] = {
      {WHITE, 63, -80},  // c5
      {WHITE, 66, -40},  // f5
      {BLACK, 66, -80},  // c4
      {BLACK, 63, -40},  // f4
      {WHITE, 64, -160},
      {BLACK, 64, -160},
  };
  for (const Case& c : cases) {
    put(c.colour, {{c.square, O_PAWN}});
    EXPECT_EQ(pawn_structure(0, 0), c.central - 512 + 300) << c.square << " colour " << c.colour;
  }
  // The engine's weights are symmetric: 50 on internal files 3 and 6 for either colour.
  for (int colour : {WHITE, BLACK}) {
    for (int s : {43, 46}) {
      put(colour, {{s, E_PAWN}});
      EXPECT_EQ(pawn_structure(0, 0), 50 + 288 - 300) << s << " colour " << colour;
    }
  }
}

// The same weights read from real positions: the opponent's c-pawn costs
// twice its f-pawn whichever colour the engine plays.
TEST_F(PawnTest, OpponentCentralWeightsFollowTheRealFile) {
  struct Case { const char* fen; int colour, central; };
  const Case cases[] = {
      {"4k3/8/8/2p5/8/8/8/4K3 w - - 0 1", WHITE, -80},  // black c5
      {"4k3/8/8/5p2/8/8/8/4K3 w - - 0 1", WHITE, -40},  // black f5
      {"4k3/8/8/8/2P5/8/8/4K3 b - - 0 1", BLACK, -80},  // white c4
      {"4k3/8/8/8/5P2/8/8/4K3 b - - 0 1", BLACK, -40},  // white f4
  };
  for (const Case& c : cases) {
    std::string error;
    ASSERT_TRUE(set_position_from_fen(c.fen, c.colour, &error)) << error;
    // Passed on its fifth rank (-512) and isolated on a file without engine pawns (+300).
    EXPECT_EQ(pawn_structure(0, 0), c.central - 512 + 300) << c.fen;
  }
}

TEST_F(PawnTest, CacheKeepsTheScoreOfTheColourThatStoredIt) {
  put(WHITE, {{63, O_PAWN}});
  const uint32_t lo = pawn_key.lo, hi = pawn_key.hi;
  ASSERT_TRUE(lo != 0 || hi != 0);
  EXPECT_EQ(pawn_structure(lo, hi), -292);
  const EvalCacheEntry& e = pawn_cache[lo & 0x3ffff];
  EXPECT_EQ(e.lo, lo);
  EXPECT_EQ(e.hi, hi);
  EXPECT_EQ(e.score, -292);
  // Same pawns, engine now black: the cache still answers with the white score.
  engine_colour = BLACK;
  EXPECT_EQ(pawn_structure(lo, hi), -292);
  EXPECT_EQ(pawn_structure(0, 0), -252);
  // The cache is consulted by key alone, not by the board.
  put(WHITE, {{61, E_PAWN}});
  EXPECT_EQ(pawn_structure(lo, hi), -292);
  EXPECT_EQ(pawn_structure(0, 0), 500);
}

}  // namespace
}  // namespace tamsin
