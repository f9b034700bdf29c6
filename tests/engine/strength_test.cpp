// Strength levels through the seam: the words a person writes, what a weak
// level still sees (a mate in one, most of the time), legal and reproducible
// weak play, and full strength left exactly as it was.
#include "engine/strength.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_worker.h"
#include "eval/eval.h"
#include "seam_fixture.h"

using namespace tamsin;
using engine::Limits;
using testing_support::fen;

namespace {

class Strength : public testing_support::SeamFixture {
 protected:
  Strength() : SeamFixture("strength") {}
  void TearDown() override {
    engine::set_strength(engine::STRENGTH_FULL);
    SeamFixture::TearDown();
  }

  static engine::Result go(const Limits& limits) { return engine::search(limits, engine::Hooks{}); }

  // A game clock as a GUI gives it: 30 seconds for 40 moves.
  static Limits game_clock() {
    Limits limits;
    limits.time_left_ms = 30000;
    limits.moves_to_go = 40;
    return limits;
  }

  // The engine plays both sides for `plies` moves from `start`, each search
  // ended by the level's node budget alone (a clock would make it depend on
  // the machine's speed); every move must be legal. Returns the moves in
  // coordinates.
  static std::vector<std::string> play_out(const char* start, int plies) {
    // What a new game keeps goes too: the learning table (emptied by turning
    // the file off) and the evaluation caches (a cached score does not name
    // the side to move, so what an earlier game left changes later searches).
    engine::set_learning_file(false);
    std::fill(std::begin(eval_cache), std::end(eval_cache), EvalCacheEntry{});
    std::fill(std::begin(pawn_cache), std::end(pawn_cache), EvalCacheEntry{});
    engine::new_game();
    engine::set_position(fen(start), {});
    std::vector<std::string> moves;
    for (int i = 0; i < plies; ++i) {
      const rules::Position pos = engine::current_position();
      if (rules::status(pos) != rules::Status::Ongoing) break;
      const engine::Result r = go(Limits{});
      EXPECT_TRUE(r.has_move);
      EXPECT_TRUE(rules::is_legal(pos, r.best)) << rules::move_to_uci(r.best) << " in " << rules::to_fen(pos);
      if (!r.has_move || !engine::play(r.best)) break;
      moves.push_back(rules::move_to_uci(r.best));
    }
    return moves;
  }

};

const char* const kOpenings[] = {
    "r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4",
    "r2q1rk1/pp2bppp/2n1bn2/3p4/3P4/2NBBN2/PP3PPP/R2Q1RK1 w - - 0 11",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
};

}  // namespace

TEST(StrengthText, WordsAndNumbersAPersonWrites) {
  const struct {
    const char* text;
    bool ok;
    int elo;
  } cases[] = {
      {"full", true, engine::STRENGTH_FULL},
      {"  full ", true, engine::STRENGTH_FULL},
      {"0", true, engine::STRENGTH_FULL},
      {"1400", true, 1400},
      {" 1750\t", true, 1750},
      {"1", true, engine::STRENGTH_MIN_ELO},          // below the scale: its lowest level
      {"99999999", true, engine::STRENGTH_MAX_ELO},   // above it: its highest limited level
      {"-1400", false, 0},
      {"", false, 0},
      {"fast", false, 0},
      {"1400x", false, 0},
      {"Full", false, 0},
      {"14 00", false, 0},
  };
  for (const auto& c : cases) {
    int elo = 12345;
    EXPECT_EQ(engine::read_strength_text(c.text, &elo), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(elo, c.ok ? c.elo : 12345) << '"' << c.text << '"';
  }
}

// Lower levels search less and overlook more; the ends of the scale clamp.
TEST(StrengthLevels, WeakerDownTheScale) {
  engine::WeakPlay above = engine::weak_play_at(engine::STRENGTH_MAX_ELO);
  for (int elo = engine::STRENGTH_MAX_ELO - 50; elo >= engine::STRENGTH_MIN_ELO; elo -= 50) {
    const engine::WeakPlay play = engine::weak_play_at(elo);
    EXPECT_LT(play.node_budget, above.node_budget) << elo;
    EXPECT_GE(play.overlook_per_mille, above.overlook_per_mille) << elo;
    above = play;
  }
  EXPECT_EQ(engine::weak_play_at(0).node_budget, engine::weak_play_at(engine::STRENGTH_MIN_ELO).node_budget);
  EXPECT_EQ(engine::weak_play_at(5000).node_budget, engine::weak_play_at(engine::STRENGTH_MAX_ELO).node_budget);
  EXPECT_LT(engine::weak_play_at(engine::STRENGTH_MIN_ELO).overlook_per_mille, 500);
}

TEST(StrengthSetting, ClampsToTheScaleAndZeroIsFull) {
  EXPECT_EQ(engine::set_strength(1500), 1500);
  EXPECT_TRUE(engine::strength_limited());
  EXPECT_EQ(engine::set_strength(10), engine::STRENGTH_MIN_ELO);
  EXPECT_EQ(engine::set_strength(9000), engine::STRENGTH_MAX_ELO);
  EXPECT_EQ(engine::set_strength(engine::STRENGTH_FULL), engine::STRENGTH_FULL);
  EXPECT_FALSE(engine::strength_limited());
}

// At the lowest level, over several seeds, the mate in one is played in most
// searches, and every move is legal.
TEST_F(Strength, WeakestLevelStillMatesInOneMostOfTheTime) {
  const char* const mates[] = {
      "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1",                                    // back rank
      "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 4 4",   // on f7
      "rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2",        // black, on h4
      "6rk/6pp/8/6N1/8/8/8/6K1 w - - 0 1",                                    // smothered
      "k7/8/1K6/8/8/8/7Q/8 w - - 0 1",                                        // queen on the back rank
  };
  engine::set_strength(engine::STRENGTH_MIN_ELO);
  int tries = 0, mated = 0;
  for (const char* f : mates) {
    for (uint64_t seed = 1; seed <= 8; ++seed) {
      engine::new_game();
      engine::set_strength_seed(seed);
      engine::set_position(fen(f), {});
      const engine::Result r = go(game_clock());
      ASSERT_TRUE(r.has_move);
      ASSERT_TRUE(rules::is_legal(fen(f), r.best)) << f;
      rules::Position after = fen(f);
      rules::make_move(after, r.best);
      ++tries;
      if (rules::status(after) == rules::Status::Checkmate) ++mated;
    }
  }
  EXPECT_GT(mated * 2, tries) << mated << " mates in " << tries << " searches";
  EXPECT_LT(mated, tries) << "the lowest level never overlooked a mate: it is not weakened";
}

// Weak play at three levels keeps the rules, and the same seed gives the same game.
TEST_F(Strength, WeakPlayIsLegalAndReproducibleFromASeed) {
  for (const int elo : {engine::STRENGTH_MIN_ELO, 1300, 1600}) {
    engine::set_strength(elo);
    for (const char* start : kOpenings) {
      SCOPED_TRACE(std::string(start) + " at " + std::to_string(elo));
      engine::set_strength_seed(77);
      const std::vector<std::string> first = play_out(start, 10);
      engine::set_strength_seed(77);
      const std::vector<std::string> again = play_out(start, 10);
      EXPECT_EQ(first, again);
      EXPECT_GE(first.size(), 6u);
    }
  }
}

// A weak level ends its search by itself, well short of what full strength
// searches, even with no limit given.
TEST_F(Strength, WeakSearchEndsWithoutALimit) {
  engine::set_strength(engine::STRENGTH_MIN_ELO);
  for (const char* start : kOpenings) {
    engine::new_game();
    engine::set_position(fen(start), {});
    const engine::Result r = go(Limits{});
    EXPECT_TRUE(r.has_move) << start;
    EXPECT_LT(r.nodes, 50000) << start;
    EXPECT_GE(r.depth, 2) << start;
  }
}

// Full strength after a weak level searches exactly as before it: the same
// nodes, the same move, the same score.
TEST_F(Strength, FullStrengthAfterAWeakLevelIsUnchanged) {
  Limits depth;
  depth.depth = 6;
  for (const char* start : kOpenings) {
    SCOPED_TRACE(start);
    engine::new_game();
    engine::set_position(fen(start), {});
    const engine::Result before = go(depth);
    engine::set_strength(1200);
    engine::new_game();
    engine::set_position(fen(start), {});
    const engine::Result weak = go(depth);
    EXPECT_LT(weak.nodes, before.nodes);
    engine::set_strength(engine::STRENGTH_FULL);
    engine::new_game();
    engine::set_position(fen(start), {});
    const engine::Result after = go(depth);
    EXPECT_EQ(after.nodes, before.nodes);
    EXPECT_EQ(after.best, before.best);
    EXPECT_EQ(after.score, before.score);
  }
}

// A search aside (the reply the engine expects, analysis) is never weakened.
TEST_F(Strength, SearchAsideKeepsFullStrength) {
  Limits aside;
  aside.depth = 6;
  aside.aside = true;
  engine::set_position(fen(kOpenings[1]), {});
  const engine::Result full = go(aside);
  engine::set_strength(engine::STRENGTH_MIN_ELO);
  engine::new_game();
  engine::set_position(fen(kOpenings[1]), {});
  const engine::Result weak = go(aside);
  EXPECT_EQ(weak.nodes, full.nodes);
  EXPECT_EQ(weak.best, full.best);
}
