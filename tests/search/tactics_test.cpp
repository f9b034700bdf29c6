#include <gtest/gtest.h>

#include "search_harness.h"

namespace tamsin {
namespace {

using testing_support::engine_mates_in;
using testing_support::mirror_fen;
using testing_support::mirror_move;
using testing_support::RootResult;
using testing_support::SearchFixture;

struct Tactic {
  const char* name;
  const char* fen;   // white to move
  int depth;
  const char* best;  // expected move for white; "" when any move of the kind is right
  int mate_in;       // 0, or the length of the shortest mate
  int min_score;     // for material wins: the score must exceed this
  const char* avoid; // a tempting move that must not be chosen ("" none)
};

// Positions with a known best move, found at a fixed depth. Each runs with
// the engine playing the side to move: as white, and mirrored, as black.
// Every mate fixture is confirmed by an independent legal-move mate finder.
const Tactic kTactics[] = {
    {"back-rank mate in 1", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 3, "a1a8", 1, 0, ""},
    {"queen mate in 1 beside a stalemating capture", "k7/2n5/1K1Q4/8/8/8/8/8 w - - 0 1", 3, "d6d8", 1, 0, "d6c7"},
    {"smothered mate in 1", "6rk/6pp/8/6N1/8/8/8/7K w - - 0 1", 3, "g5f7", 1, 0, ""},
    {"queen sacrifice, smothered mate in 2", "5r1k/6pp/7N/8/2Q5/8/8/6K1 w - - 0 1", 5, "c4g8", 2, 0, ""},
    {"two-rook mate in 2", "7k/8/8/8/8/8/R7/1R5K w - - 0 1", 7, "", 2, 0, ""},
    {"queen and rook mate in 3", "8/8/5Q2/4R3/8/5r2/4K3/7k w - - 0 1", 8, "", 3, 0, ""},
    {"two-rook mate in 3", "1R1R4/8/8/8/4K3/8/7k/8 w - - 0 1", 9, "", 3, 0, ""},
    {"hanging queen", "4k3/8/8/3q4/8/8/8/3RK3 w - - 0 1", 4, "d1d5", 0, 300, ""},
    {"knight fork of king and rook", "r3k3/8/8/1N6/8/8/8/4K3 w - - 0 1", 5, "b5c7", 0, 200, ""},
    {"stalemate trap: taking the knight stalemates", "k1B5/2n5/1K6/8/8/8/8/2Q5 w - - 0 1", 4, "", 0, 500, "c1c7"},
};

class Tactics : public SearchFixture, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(Tactics, FindsTheBestMove) {
  const auto [index, colour] = GetParam();
  const Tactic& t = kTactics[index];
  const std::string fen = colour == WHITE ? t.fen : mirror_fen(t.fen);
  SCOPED_TRACE(std::string(t.name) + ": " + fen);
  setup(fen, colour);
  if (t.mate_in) {
    ply = 1;
    ASSERT_TRUE(testing_support::engine_mates_within(t.mate_in));
    if (t.mate_in > 1) {
      ASSERT_FALSE(testing_support::engine_mates_within(t.mate_in - 1));
    }
  }
  const RootResult r = best_move(t.depth);
  const auto real = [&](const char* m) { return colour == WHITE ? std::string(m) : mirror_move(m); };
  if (*t.best) {
    EXPECT_EQ(r.text, real(t.best));
  }
  if (*t.avoid) {
    EXPECT_NE(r.text, real(t.avoid));
  }
  if (t.mate_in) {
    EXPECT_EQ(r.score, engine_mates_in(t.mate_in));
    ply = 1;
    EXPECT_TRUE(testing_support::engine_move_mates_within(r.from, r.to, t.mate_in)) << r.text;
  } else {
    EXPECT_GT(r.score, t.min_score);
  }
}

INSTANTIATE_TEST_SUITE_P(BothColours, Tactics,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(sizeof kTactics / sizeof kTactics[0])),
                                            ::testing::Values(WHITE, BLACK)));

}  // namespace
}  // namespace tamsin
