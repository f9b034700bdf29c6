#include <gtest/gtest.h>

#include "engine/game_worker.h"
#include "eval/eval.h"
#include "search/quiesce.h"
#include "search_harness.h"

namespace tamsin {
namespace {

using testing_support::SearchFixture;

struct Quiesce : SearchFixture {
  // The engine-to-move quiescence node at ply 1 (the caller at ply 0).
  int engine(int alpha, int beta, int m) {
    ply = 0;
    depth_limit = 1;
    in_check[0] = 0;
    return quiesce_engine(alpha, beta, m);
  }
  int opponent(int alpha, int beta, int m) {
    ply = 1;
    depth_limit = 2;
    in_check[1] = 0;
    return quiesce_opponent(beta, alpha, m);
  }
  // The static score of the position as the engine-to-move node sees it.
  int stand_pat(int m) {
    ply = 1;
    const int e = evaluate(hash_key.lo, hash_key.hi, pawn_key.lo, pawn_key.hi);
    return e + m;
  }
};

constexpr const char* kNoCaptures = "4k3/pp3ppp/8/8/8/8/PP3PPP/4K3 w - - 0 1";

TEST_F(Quiesce, LazyCutBeforeTheEvaluation) {
  setup(kNoCaptures, WHITE);
  static_eval[1] = 777;
  EXPECT_EQ(engine(-500, 100, 400), 100);  // 400 - 250 >= 100
  EXPECT_EQ(static_eval[1], 777);
  static_eval[2] = 777;
  EXPECT_EQ(opponent(-100, 500, -400), -100);  // -400 + 250 <= -100
  EXPECT_EQ(static_eval[2], 777);
}

TEST_F(Quiesce, StandPatReturnsTheBoundOrRaisesIt) {
  setup(kNoCaptures, WHITE);
  const int s = stand_pat(0);
  EXPECT_EQ(engine(s - 300, s - 10, 0), s - 10);  // at or above beta: beta, not the static score
  EXPECT_EQ(engine(s - 300, s + 200, 0), s);      // no capture: alpha raised to the stand pat
  EXPECT_EQ(engine(s + 5, s + 200, 0), s + 5);    // below alpha: alpha
}

TEST_F(Quiesce, KingCaptureEndsTheNode) {
  // The opponent left its king on e8 en prise to the rook on e1.
  setup("4k3/8/8/8/8/8/8/R3RK2 w - - 0 1", WHITE);
  EXPECT_EQ(engine(-SCORE_INFINITY, SCORE_INFINITY, 0), ENGINE_WIN_SCORE - 7 * 1);
  // And the engine's king on e1 en prise to the opponent's rook.
  setup("4r1k1/8/8/8/8/8/8/4K3 w - - 0 1", WHITE);
  EXPECT_EQ(opponent(-SCORE_INFINITY, SCORE_INFINITY, 0), 7 * 2 + ENGINE_LOSS_SCORE);
}

TEST_F(Quiesce, PromotionPushIsSearchedWithTheQueenGain) {
  // The pawn on b7 promotes; nothing else can move.
  setup("7k/1P6/8/8/8/8/8/K7 w - - 0 1", WHITE);
  const int gain = material_value[E_QUEEN] - material_value[E_PAWN];
  const int v = engine(-SCORE_INFINITY, SCORE_INFINITY, 0);
  EXPECT_GT(v, gain - 200);
  EXPECT_EQ(pv_from[1][0], 82);  // b7
  EXPECT_EQ(pv_to[1][0], 92);    // b8
}

TEST_F(Quiesce, LosingCaptureByABiggerPieceIsSkipped) {
  // The queen could take the pawn on d5, which a knight defends.
  setup("4k3/8/5n2/3p4/8/8/8/3QK3 w - - 0 1", WHITE);
  const int v = engine(-SCORE_INFINITY, SCORE_INFINITY, material);
  EXPECT_EQ(v, stand_pat(material));
  EXPECT_EQ(pv_from[1][0], 0);
  // A pawn that takes a queen is searched whatever defends it.
  setup("4k3/8/5n2/3q4/4P3/8/8/4K3 w - - 0 1", WHITE);
  engine(-SCORE_INFINITY, SCORE_INFINITY, material);
  EXPECT_EQ(pv_from[1][0], 55);  // e4
  EXPECT_EQ(pv_to[1][0], 64);    // d5
}

TEST_F(Quiesce, DeltaPruningEndsTheNodeWithAlpha) {
  // The only capture wins a pawn; with alpha far above what it can reach the
  // node returns alpha (the stand pat's futility test is passed on purpose).
  setup("4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", WHITE);
  const int s = stand_pat(material);
  const int alpha = s + material_value[O_PAWN] + 125;
  EXPECT_EQ(engine(alpha, alpha + 1000, material), alpha);
  EXPECT_EQ(pv_from[1][0], 0);
}

TEST_F(Quiesce, EqualScoresTryTheLowerSlotFirst) {
  // Two pawns can each take a knight: d4xe5 and f4xe5 score alike; the piece
  // list runs from h8 downward, so f4 (slot first) is tried first.
  setup("4k3/8/8/4n3/3P1P2/8/8/4K3 w - - 0 1", WHITE);
  engine(-SCORE_INFINITY, SCORE_INFINITY, material);
  EXPECT_EQ(pv_from[1][0], 56);  // f4
}

}  // namespace
}  // namespace tamsin
