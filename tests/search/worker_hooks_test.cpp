// The search's hooks are its worker's: a worker of the test's own (not the
// game's) hears its poll, its iterations and its output, and its root
// filter decides the root list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixed_depth_worker.h"
#include "search/tt.h"
#include "engine/board_link.h"
#include "search/worker.h"

namespace tamsin {
namespace {

constexpr const char* kMiddleGame = "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq - 1 5";

struct OwnWorker : ::testing::Test {
  void SetUp() override {
    w = std::make_unique<Worker>(table);
    std::string error;
    ASSERT_TRUE(set_position_from_fen(*w, kMiddleGame, WHITE, &error)) << error;
    testing_support::set_fixed_depth_search(*w, 8, &output);
  }

  TranspositionTable table;
  std::unique_ptr<Worker> w;
  std::string output;
};

TEST_F(OwnWorker, IterationHookHearsEveryPrintedIterationInOrder) {
  std::vector<int> depths;
  std::vector<int> scores;
  w->hooks.iteration = [&](int depth, int score) {
    depths.push_back(depth);
    scores.push_back(score);
  };
  w->think();
  // Iterations 1 .. cap - 1 after the one-ply pass, each printed before it is heard.
  ASSERT_EQ(depths, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(scores.back(), w->last_score);
  EXPECT_NE(output.find("no of legal moves after filter = "), std::string::npos) << output;
  EXPECT_NE(output.find("\n7 " + std::to_string(scores.back()) + " "), std::string::npos) << output;
}

TEST_F(OwnWorker, PollThatStopsEndsTheSearchEarlyWithAMove) {
  int polls = 0;
  w->think();
  const int full_nodes = w->node_count;

  w->hooks.poll = [&] {
    if (++polls == 3) w->stop_search = STOP_NOW;
  };
  w->reset_game();
  std::string error;
  ASSERT_TRUE(set_position_from_fen(*w, kMiddleGame, WHITE, &error)) << error;
  w->think();
  EXPECT_GE(polls, 3);
  EXPECT_LT(w->node_count, full_nodes);
  EXPECT_NE(w->chosen_from, 0);
}

TEST_F(OwnWorker, RootFilterThatKeepsOneMoveMakesThatMove) {
  // Keeps the root list's last move only, moved to the front.
  int from = 0, to = 0;
  w->hooks.root_filter = [&](int end) {
    from = w->move_from[end];
    to = w->move_to[end];
    w->move_from[128] = from;
    w->move_to[128] = to;
    return 128;
  };
  w->think();
  ASSERT_NE(from, 0);
  EXPECT_EQ(w->chosen_from, from);
  EXPECT_EQ(w->chosen_to, to);
  EXPECT_NE(output.find("no of legal moves after filter = 1\n"), std::string::npos) << output;
  EXPECT_NE(output.find("Only one move..making it straight away.."), std::string::npos) << output;
}

}  // namespace
}  // namespace tamsin
