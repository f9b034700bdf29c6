// The parallel search through the seam: the game's worker and its helpers
// on the shared table. Several threads give legal moves and sane results,
// and every helper has ended by the time the search returns, however it
// ends.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "engine/session.h"
#include "engine/strength.h"
#include "rules/chess.h"

namespace tamsin {
namespace {

class ParallelSearch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine::init();
    engine::set_own_book(false);
    engine::set_learning_file(false);
    engine::set_game_record(false);
  }
  void TearDown() override { engine::set_threads(1); }

  static void set_fen(const char* fen) {
    rules::Position pos;
    std::string error;
    ASSERT_TRUE(rules::parse_fen(fen, &pos, &error)) << fen << ": " << error;
    engine::new_game();
    ASSERT_EQ(engine::set_position(pos, {}), 0) << fen;
  }

  // The helpers' node count, read twice a while apart: equal when no helper
  // searches any more.
  static void expect_helpers_idle() {
    const int64_t before = engine::game_session.helpers.nodes();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(engine::game_session.helpers.nodes(), before);
  }
};

// White mates in two: 1 Nf6+ gxf6 2 Bxf7#.
constexpr const char* kMateInTwo = "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 10";

TEST_F(ParallelSearch, FindsAMateInTwoAtEveryThreadCount) {
  for (const int threads : {1, 2, 4, 8}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    engine::set_threads(threads);
    set_fen(kMateInTwo);
    engine::Limits limits;
    limits.depth = 6;
    const engine::Result r = engine::search(limits, {});
    ASSERT_TRUE(r.has_move);
    EXPECT_EQ(rules::move_to_uci(r.best), "d5f6");
    EXPECT_GT(r.score, 8000);
    expect_helpers_idle();
  }
}

// Positions with castling, en passant, promotions and checks on both sides.
constexpr const char* kLegalityFens[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "4k3/8/8/8/8/8/8/4K2R w K - 0 1",
};

TEST_F(ParallelSearch, EveryMoveIsLegalWithSeveralThreads) {
  for (const int threads : {3, 8}) {
    engine::set_threads(threads);
    for (const char* fen : kLegalityFens) {
      SCOPED_TRACE(std::string(fen) + " threads " + std::to_string(threads));
      set_fen(fen);
      engine::Limits limits;
      limits.depth = 7;
      const engine::Result r = engine::search(limits, {});
      ASSERT_TRUE(r.has_move);
      EXPECT_TRUE(rules::is_legal(engine::current_position(), r.best)) << rules::move_to_uci(r.best);
      expect_helpers_idle();
    }
  }
}

constexpr const char* kMiddleGame = "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq - 1 5";

// The poll says Stop (or PonderHit, then the move time runs out) once the
// search has run `after_ms`; the search is back soon after, every helper
// ended, and their nodes are counted in the result.
TEST_F(ParallelSearch, StopAndPonderHitEndEveryHelper) {
  struct Case {
    const char* name;
    bool ponder;
    engine::PollAnswer answer;
  };
  const Case cases[] = {
      {"stop", false, engine::PollAnswer::Stop},
      {"stop while pondering", true, engine::PollAnswer::Stop},
      {"ponder hit", true, engine::PollAnswer::PonderHit},
  };
  engine::set_threads(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_fen(kMiddleGame);
    engine::Limits limits;
    limits.ponder = c.ponder;
    if (c.answer == engine::PollAnswer::PonderHit) limits.move_time_ms = 200;
    const int64_t start = engine::clock_now_ms();
    bool answered = false;
    int64_t answered_ms = 0;
    engine::Hooks hooks;
    hooks.poll = [&] {
      if (answered || engine::clock_now_ms() - start < 200) return engine::PollAnswer::Continue;
      answered = true;
      answered_ms = engine::clock_now_ms();
      return c.answer;
    };
    const engine::Result r = engine::search(limits, hooks);
    const int64_t back_ms = engine::clock_now_ms();
    ASSERT_TRUE(answered);
    ASSERT_TRUE(r.has_move);
    EXPECT_TRUE(rules::is_legal(engine::current_position(), r.best));
    // Generous for a loaded machine: an unstopped search would run for ever.
    EXPECT_LT(back_ms - answered_ms, 3000);
    EXPECT_GT(engine::game_session.helpers.nodes(), 0);
    EXPECT_GT(r.nodes, engine::game_session.worker.node_count);
    expect_helpers_idle();
  }
}

// The count changes between searches: more, fewer, back to one (no helper
// then: the worker's node count is the search's).
TEST_F(ParallelSearch, ThreadCountChangesBetweenSearches) {
  for (const int threads : {6, 2, 1, 64, 1}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    engine::set_threads(threads);
    EXPECT_EQ(engine::threads(), threads);
    set_fen(kMiddleGame);
    engine::Limits limits;
    limits.depth = 5;
    const engine::Result r = engine::search(limits, {});
    ASSERT_TRUE(r.has_move);
    if (threads == 1) EXPECT_EQ(r.nodes, engine::game_session.worker.node_count);
    else EXPECT_GT(r.nodes, engine::game_session.worker.node_count);
  }
  engine::set_threads(0);
  EXPECT_EQ(engine::threads(), 1);
  engine::set_threads(100000);
  EXPECT_EQ(engine::threads(), MAX_THREADS);
}

// Helpers made after earlier searches wait for the next one: none searches
// on its own before it is started (it would count as an extra helper ending
// and leave the search waiting for ever), and the next search ends.
TEST_F(ParallelSearch, NewHelpersWaitForTheNextSearch) {
  for (const int threads : {2, 8, 3, 16}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    set_fen(kMiddleGame);
    engine::Limits limits;
    limits.depth = 4;
    ASSERT_TRUE(engine::search(limits, {}).has_move);
    engine::set_threads(threads);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(engine::game_session.helpers.searches_begun(), 0);
  }
  set_fen(kMiddleGame);
  engine::Limits limits;
  limits.depth = 5;
  EXPECT_TRUE(engine::search(limits, {}).has_move);
  EXPECT_EQ(engine::game_session.helpers.searches_begun(), 15);
  expect_helpers_idle();
}

// A count set while the helpers search changes nothing: the running search
// keeps its threads.
TEST_F(ParallelSearch, ThreadCountHeldWhileSearching) {
  engine::set_threads(4);
  set_fen(kMiddleGame);
  engine::Limits limits;
  limits.depth = 6;
  int seen = 0;
  engine::Hooks hooks;
  hooks.poll = [&] {
    engine::set_threads(1 + seen % 3);
    if (engine::threads() != 4) ++seen;
    return engine::PollAnswer::Continue;
  };
  const engine::Result r = engine::search(limits, hooks);
  ASSERT_TRUE(r.has_move);
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(engine::threads(), 4);
  EXPECT_GT(r.nodes, engine::game_session.worker.node_count);
}

// A weak level is its node budget on one thread: with four threads set, the
// helpers stay parked and the result counts the game worker's nodes alone.
TEST_F(ParallelSearch, WeakLevelSearchesOnOneThread) {
  engine::set_threads(4);
  engine::set_strength(1200);
  set_fen(kMiddleGame);
  engine::Limits limits;
  limits.move_time_ms = 300;
  const engine::Result r = engine::search(limits, {});
  engine::set_strength(engine::STRENGTH_FULL);
  ASSERT_TRUE(r.has_move);
  EXPECT_EQ(engine::game_session.helpers.nodes(), 0);
  EXPECT_EQ(r.nodes, engine::game_session.worker.node_count);
}

// A node limit counts every thread's nodes: the search stops near the limit
// though the game's worker alone has searched only part of it.
TEST_F(ParallelSearch, NodeLimitCountsEveryThread) {
  engine::set_threads(4);
  set_fen(kMiddleGame);
  engine::Limits limits;
  limits.nodes = 400000;
  const engine::Result r = engine::search(limits, {});
  ASSERT_TRUE(r.has_move);
  EXPECT_GE(r.nodes, limits.nodes);
  EXPECT_LT(engine::game_session.worker.node_count, limits.nodes);
}

}  // namespace
}  // namespace tamsin
