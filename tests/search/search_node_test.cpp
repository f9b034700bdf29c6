#include <gtest/gtest.h>

#include "engine/game_worker.h"
#include "eval/eval.h"
#include "search/quiesce.h"
#include "search_harness.h"

namespace tamsin {
namespace {

using testing_support::SearchFixture;

const TTBucket& engine_bucket() { return tt[(hash_key.lo + ENGINE_BUCKET_OFFSET) & TT_MASK]; }
const TTBucket& opp_bucket() { return tt[(hash_key.lo + OPP_BUCKET_OFFSET) & TT_MASK]; }

// A quiet middlegame position without captures for either side.
constexpr const char* kQuiet = "4k3/pp3ppp/8/8/8/8/PP3PPP/4K3 w - - 0 1";

struct SearchNode : SearchFixture {};

TEST_F(SearchNode, PlyLimitReturnsTheCallersBoundAndTouchesNothing) {
  setup(kQuiet, WHITE);
  ply = 61;
  depth_limit = 70;
  node_count = 5;
  EXPECT_EQ(search_engine_node(-30, 40, 0), 40);
  EXPECT_EQ(search_opponent_node(40, -30, 0), -30);
  EXPECT_EQ(quiesce_engine(-30, 40, 0), 40);
  EXPECT_EQ(quiesce_opponent(40, -30, 0), -30);
  EXPECT_EQ(node_count, 5);
  EXPECT_EQ(ply, 61);
  ply = 60;  // a node still runs when called from ply 60
  search_engine_node(-30, 40, 0);
  EXPECT_GT(node_count, 5);
  EXPECT_EQ(ply, 60);
}

TEST_F(SearchNode, IllegalPreviousMoveScoresWithoutTableProbe) {
  // The opponent was in check and its king on d8 still stands attacked by
  // the rook on d1.
  setup("3k4/8/8/8/8/8/8/3RK3 w - - 0 1", WHITE);
  // An exact table entry of this position must not be consulted.
  ply = 1;
  depth_limit = 8;
  tt_store_engine(21, 31, -100, 100, 55);
  ply = 2;
  in_check[2] = 1;
  node_count = 0;
  EXPECT_EQ(search_engine_node(-SCORE_INFINITY, SCORE_INFINITY, 0), ENGINE_WIN_SCORE - 7 * 3);
  EXPECT_EQ(node_count, 1);
  EXPECT_EQ(ply, 2);
  EXPECT_EQ(depth_limit, 8);

  // The mirror case: the engine was in check and its king on a1 still stands
  // attacked by the rook on a8.
  setup("r3k3/8/8/8/8/8/8/K7 w - - 0 1", WHITE);
  ply = 3;
  depth_limit = 8;
  in_check[3] = 1;
  EXPECT_EQ(search_opponent_node(SCORE_INFINITY, -SCORE_INFINITY, 0), 7 * 4 + ENGINE_LOSS_SCORE);
  EXPECT_EQ(ply, 3);
}

TEST_F(SearchNode, RepetitionInsidePathScoresZeroAndErasesEntries) {
  setup(kQuiet, WHITE);
  const Key here = hash_key;
  const Key parent{0x11111111u, 0x22222222u};
  // Entries for this position (engine side) and for the parent (opponent side).
  ply = 5;
  depth_limit = 9;
  tt_store_engine(32, 42, -100, 100, 10);
  hash_key = parent;
  tt_store_opponent(81, 71, 100, -100, 20);
  hash_key = here;
  key_history[1] = here;  // 4 plies before the node at ply 5
  key_history[4] = parent;
  ply = 4;
  in_check[4] = 0;
  null_move_made[4] = 0;
  EXPECT_EQ(search_engine_node(-SCORE_INFINITY, SCORE_INFINITY, material), 0);
  EXPECT_EQ(engine_bucket().slot[0].load().side, 0);
  hash_key = parent;
  EXPECT_EQ(opp_bucket().slot[0].load().side, 0);
  hash_key = here;
  EXPECT_EQ(ply, 4);
}

TEST_F(SearchNode, PositionTwoPliesEarlierIsNotCompared) {
  setup(kQuiet, WHITE);
  key_history[1] = Key{1, 2};
  key_history[2] = Key{3, 4};
  key_history[3] = hash_key;  // 2 plies before the node at ply 5
  key_history[4] = Key{5, 6};
  ply = 4;
  depth_limit = 6;
  in_check[4] = null_move_made[4] = 0;
  node_count = 0;
  search_engine_node(-SCORE_INFINITY, SCORE_INFINITY, material);
  EXPECT_GT(node_count, 1);  // searched, not cut as a repetition
}

TEST_F(SearchNode, TableCutoffNeedsTheRightSideCode) {
  setup(kQuiet, WHITE);
  // A lower bound of 300 with depth 4 for the engine side.
  ply = 1;
  depth_limit = 5;
  tt_store_engine(0, 0, -100, 300, 300);
  node_count = 0;
  pv_from[1][0] = 99;
  EXPECT_EQ(engine_node(3, -50, 250), 300);
  EXPECT_EQ(node_count, 1);
  EXPECT_EQ(pv_from[1][0], 0);
  // The same entry under the opponent's side code decides nothing.
  tt_clear();
  ply = 1;
  depth_limit = 5;
  tt_store_engine(0, 0, -100, 300, 300);
  {
    TTSlot& slot = tt[(hash_key.lo + ENGINE_BUCKET_OFFSET) & TT_MASK].slot[0];
    TTEntry e = slot.load();
    e.side = SIDE_OPPONENT;
    slot.store(e);
  }
  node_count = 0;
  const int v = engine_node(3, -50, 250);
  EXPECT_GT(node_count, 1);
  EXPECT_LT(v, 250);
}

TEST_F(SearchNode, AllNodeReturnsEntryAlphaAndStoresUpperBound) {
  setup(kQuiet, WHITE);
  // The engine cannot reach 900 in a level pawn ending.
  EXPECT_EQ(engine_node(2, 900, 1000), 900);
  const TTBucket& b = engine_bucket();
  EXPECT_EQ(b.slot[0].load().side, SIDE_ENGINE);
  EXPECT_EQ(b.slot[0].load().bound, BOUND_UPPER);
  EXPECT_EQ(b.slot[0].load().score, 900);
  EXPECT_EQ(b.slot[0].load().depth, 2);
  // The opponent's all-node returns its entry beta and stores a lower bound.
  EXPECT_EQ(opponent_node(2, -1000, -900), -900);
  EXPECT_EQ(opp_bucket().slot[0].load().bound, BOUND_LOWER);
  EXPECT_EQ(opp_bucket().slot[0].load().score, -900);
}

TEST_F(SearchNode, CutNodeReturnsRefutationScoreAndStoresBeta) {
  // The engine queen takes a hanging rook on d5. The window sits above the
  // material-only margins so that the node searches its moves.
  setup("4k3/8/8/3r4/8/8/8/3QK3 w - - 0 1", WHITE);
  const int beta = material + 100;
  // Its child, the position after d1xd5, is known exactly at 900 (above beta).
  MoveRecord r;
  const Key h = hash_key, p = pawn_key;
  make_move<EngineNode, MakeForm::Full>(24, 64, r);
  ply = 2;
  depth_limit = 2 + 5;
  tt_store_opponent(0, 0, SCORE_INFINITY, -SCORE_INFINITY, 900);
  unmake_move<EngineNode>(r);
  hash_key = h;
  pawn_key = p;
  EXPECT_EQ(engine_node(1, beta - 50, beta), 900);
  const TTBucket& b = engine_bucket();
  EXPECT_EQ(b.slot[0].load().bound, BOUND_LOWER);
  EXPECT_EQ(b.slot[0].load().score, beta);
  EXPECT_EQ(b.slot[0].load().from, 24);  // d1
  EXPECT_EQ(b.slot[0].load().to, 64);    // d5
  EXPECT_EQ(b.slot[0].load().depth, 1);
}

TEST_F(SearchNode, StalemateIsRecognisedOnlyAboveTheHorizon) {
  // The engine king on h1 has no move and is not in check.
  setup("8/8/8/8/8/8/5q2/4k2K w - - 0 1", WHITE);
  EXPECT_EQ(engine_node(1, -SCORE_INFINITY, SCORE_INFINITY), 0);
  EXPECT_NE(engine_node(0, -SCORE_INFINITY, SCORE_INFINITY), 0);
  // The opponent stalemated: its king on a8 against the engine queen on c7.
  setup("k7/2Q5/8/8/8/8/8/4K3 w - - 0 1", WHITE);
  EXPECT_EQ(opponent_node(1, -SCORE_INFINITY, SCORE_INFINITY), 0);
}

TEST_F(SearchNode, CheckmatedNodeTakesTheLossScoreOfItsChildren) {
  // Back-rank mate of the engine: king h1, pawns g2 h2, opponent rook on a1.
  setup("4k3/8/8/8/8/8/6PP/r6K w - - 0 1", WHITE);
  const int q = 1;
  EXPECT_EQ(engine_node(1, -SCORE_INFINITY, SCORE_INFINITY), 7 * (q + 1) + ENGINE_LOSS_SCORE);
  tt_clear();
  EXPECT_EQ(engine_node(1, -5000, SCORE_INFINITY), -5000);  // the larger of that and alpha
}

TEST_F(SearchNode, StaticPruningBeforeTheEvaluation) {
  setup(kQuiet, WHITE);
  static_eval[1] = 12345;
  material = 300;
  EXPECT_EQ(engine_node(2, -400, -200), -200);  // 300 - 425 >= -200
  EXPECT_EQ(static_eval[1], 12345);             // no evaluation was made
  material = -300;
  static_eval[2] = 12345;
  EXPECT_EQ(opponent_node(2, 200, 400), 200);  // -300 + 425 <= 200
  EXPECT_EQ(static_eval[2], 12345);
}

TEST_F(SearchNode, HorizonStandPatRaisesAlpha) {
  setup(kQuiet, WHITE);
  // No capture exists, so the horizon node returns its stand-pat score.
  const int v = engine_node(0, -200, 200);
  EXPECT_EQ(v, static_eval[1] + material);
  EXPECT_GT(v, -200);
  EXPECT_LT(v, 200);
}

TEST_F(SearchNode, NullMoveAtDepthOneGoesToQuiescence) {
  // The engine a queen up: the null move alone refutes a low beta.
  setup("4k3/8/8/8/8/8/8/3QK3 w - - 0 1", WHITE);
  const int v = engine_node(1, -5000, -4000);
  EXPECT_GE(v, -4000);
  EXPECT_EQ(opp_bucket().slot[0].load().side, 0);  // quiescence never stores
  EXPECT_EQ(opp_bucket().slot[1].load().side, 0);
}

TEST_F(SearchNode, NullMoveChildStoresAtTheReducedDepth) {
  setup("4k3/8/8/8/8/8/8/3QK3 w - - 0 1", WHITE);
  // d = 8 and the static score far above beta: R = 4 + 8 / 8 = 5, and the
  // child (the same board with the opponent to move) is searched at depth
  // 8 - 5 - 1 = 2 and stores its result there.
  const int v = engine_node(8, -5000, -4000);
  EXPECT_GE(v, -4000);
  const TTBucket& b = opp_bucket();
  ASSERT_EQ(b.slot[0].load().side, SIDE_OPPONENT);
  EXPECT_EQ(b.slot[0].load().depth, 2);
  EXPECT_EQ(b.slot[0].load().key, hash_key);
}

TEST_F(SearchNode, EnhancedTranspositionCutoffUsesTheChildEntry) {
  setup(kQuiet, WHITE);
  // The position after a2a3, opponent to move, holds a lower bound of 500.
  MoveRecord r;
  const Key h = hash_key, p = pawn_key;
  make_move<EngineNode, MakeForm::Full>(31, 41, r);
  ply = 2;
  depth_limit = 2 + 10;
  tt_store_opponent(0, 0, 500, -100, 500);
  unmake_move<EngineNode>(r);
  hash_key = h;
  pawn_key = p;
  node_count = 0;
  // d = 6 > 4: one generation, and the loop stops at a2a3 with its score.
  EXPECT_EQ(engine_node(6, 0, 400), 500);
  EXPECT_LE(node_count, 1 + 20);
  EXPECT_EQ(hash_key, h);
}

TEST_F(SearchNode, StopDuringQuietMovesStoresNothing) {
  setup(kQuiet, WHITE);
  stop_search = 1;
  engine_node(3, -100, 100);
  EXPECT_EQ(engine_bucket().slot[0].load().side, 0);
  EXPECT_EQ(engine_bucket().slot[1].load().side, 0);
  stop_search = 0;
}

TEST_F(SearchNode, SearchLeavesThePositionAsFound) {
  // A few thousand nodes from positions with captures, checks, promotions
  // and castling, both engine colours; the debug build verifies the keys at
  // every node and the position after every unmake.
  const char* fens[] = {
      "r3k2r/pppq1ppp/2npbn2/4p3/2B1P3/2NP1N2/PPPQ1PPP/R3K2R w KQkq - 0 1",
      "8/2P3k1/8/8/3n4/8/5p2/R3K3 w Q - 0 1",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "4k3/1P6/8/8/8/8/6p1/R3K2R w KQ - 0 1",  // promotions, then castling in the same line
  };
  long total = 0;
  for (const char* fen : fens) {
    for (int colour : {WHITE, BLACK}) {
      const std::string f = colour == WHITE ? fen : testing_support::mirror_fen(fen);
      setup(f, colour);
      int cells[BOARD_CELLS];
      for (int i = 0; i < BOARD_CELLS; ++i) cells[i] = board[i];
      const Key h = hash_key, p = pawn_key;
      const int ek = engine_king_sq, ok = opp_king_sq;
      node_count = 0;
      const testing_support::RootResult r = best_move(5);
      total += node_count;
      EXPECT_NE(r.from, 0) << f;
      for (int i = 0; i < BOARD_CELLS; ++i) ASSERT_EQ(board[i], cells[i]) << f << " cell " << i;
      EXPECT_EQ(hash_key, h);
      EXPECT_EQ(pawn_key, p);
      EXPECT_EQ(engine_king_sq, ek);
      EXPECT_EQ(opp_king_sq, ok);
    }
  }
  EXPECT_GT(total, 3000);
}

TEST_F(SearchNode, LearningTableAnswersEngineNodesOnly) {
  setup(kQuiet, WHITE);
  const int i = learn_index(hash_key.lo);
  learn_key[i] = static_cast<int32_t>(hash_key.lo);
  learn_depth[i] = 3;
  learn_score[i] = 345;
  node_count = 0;
  EXPECT_EQ(engine_node(3, -1000, 1000), 345);
  EXPECT_EQ(node_count, 1);
  EXPECT_NE(engine_node(4, -1000, 1000), 345);  // stored depth too small
  node_count = 0;
  EXPECT_NE(opponent_node(1, -1000, 1000), 345);
  EXPECT_GT(node_count, 1);
}

TEST_F(SearchNode, DrawnMaterialEndsTheNodeWithZero) {
  // King and knight against king: drawn, but only five plies or more from
  // the horizon (and under endgame_rules).
  setup("4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", WHITE);
  ASSERT_EQ(endgame_rules, 1);
  EXPECT_EQ(engine_node(6, -1000, 1000), 0);
  tt_clear();
  EXPECT_GT(engine_node(2, -1000, 1000), 100);
}

TEST_F(SearchNode, CheckExtensionWithheldWhenFarBehind) {
  // The engine king in check from a rook; its stored depth shows the extension.
  setup("4r1k1/8/8/8/8/8/8/4K3 w - - 0 1", WHITE);
  ASSERT_LT(material, -500);
  engine_node(1, -SCORE_INFINITY, SCORE_INFINITY);
  EXPECT_EQ(engine_bucket().slot[0].load().depth, 1);
  tt_clear();
  material = 0;  // the same position searched as if material were level
  engine_node(1, -SCORE_INFINITY, SCORE_INFINITY);
  EXPECT_EQ(engine_bucket().slot[0].load().depth, 2);
  EXPECT_EQ(depth_limit, 2);  // the extension is undone on return
}

TEST_F(SearchNode, OpponentCheckExtensionWithheldWhenFarBehind) {
  // The mirror: the opponent king in check from the engine's rook, the
  // opponent far behind.
  setup("4k3/8/8/8/8/8/8/4R1K1 w - - 0 1", WHITE);
  ASSERT_GT(material, 500);
  tt_clear();
  opponent_node(1, -SCORE_INFINITY, SCORE_INFINITY);
  EXPECT_EQ(opp_bucket().slot[0].load().depth, 1);
  tt_clear();
  material = 0;
  opponent_node(1, -SCORE_INFINITY, SCORE_INFINITY);
  EXPECT_EQ(opp_bucket().slot[0].load().depth, 2);
  EXPECT_EQ(depth_limit, 3);
}

TEST_F(SearchNode, QuietFutilityForbidsTheStalemateClaim) {
  // The engine king on h1 is stalemated; far below alpha the quiet moves are
  // pruned, the no-legal-move flag is cleared and the node fails low instead
  // of returning the stalemate's 0.
  setup("8/8/8/8/8/8/5q2/4k2K w - - 0 1", WHITE);
  ply = 1;
  const int s = evaluate(hash_key.lo, hash_key.hi, pawn_key.lo, pawn_key.hi) + material;
  const int alpha = s + 125;  // s <= alpha - 125 at d = 1
  EXPECT_EQ(engine_node(1, alpha, alpha + 100), alpha);
  tt_clear();
  EXPECT_EQ(engine_node(1, alpha - 1, alpha + 100), 0);  // s > alpha - 125: stalemate
}

TEST_F(SearchNode, HorizonNodeTriesNoQuietMove) {
  // No capture exists; a quiet hash move, a killer and both castlings are on
  // offer, yet at d = 0 the node searches no child at all.
  setup("4k3/pp3ppp/8/8/8/8/PP3PPP/R3K2R w KQ - 0 1", WHITE);
  ply = 1;
  const int s = evaluate(hash_key.lo, hash_key.hi, pawn_key.lo, pawn_key.hi) + material;
  depth_limit = 1 + 3;
  tt_store_engine(31, 41, -SCORE_INFINITY, s + 500, s + 400);  // exact: hash move a2a3
  {
    TTSlot& slot = tt[(hash_key.lo + ENGINE_BUCKET_OFFSET) & TT_MASK].slot[0];
    TTEntry e = slot.load();
    e.bound = BOUND_UPPER;  // narrows only
    slot.store(e);
  }
  killer_from[1] = 32;  // b2b3
  killer_to[1] = 42;
  node_count = 0;
  engine_node(0, s - 50, s + 1000);
  EXPECT_EQ(node_count, 1);
  // One ply above the horizon the same offers are searched.
  node_count = 0;
  engine_node(1, s - 50, s + 1000);
  EXPECT_GT(node_count, 1);
}

#if TAMSIN_DEBUG_CHECKS
TEST_F(SearchNode, DebugChecksAbortOnStaleKeys) {
  setup(kQuiet, WHITE);
  hash_key.lo ^= 1;
  EXPECT_DEATH(engine_node(2, -100, 100), "incremental hash_key differs");
}
#endif

}  // namespace
}  // namespace tamsin
