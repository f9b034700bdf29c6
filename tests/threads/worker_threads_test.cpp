// Two search workers at once: each searches its own position in its own
// thread and must give the node count, move and score it gives alone.
#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <string>
#include <thread>

#include "fixed_depth_worker.h"
#include "search/tt.h"
#include "engine/board_link.h"
#include "search/worker.h"

namespace tamsin {
namespace {

struct Case {
  const char* fen;
  int engine_colour;
};

// A middle game with the engine white, and an endgame with the engine black.
constexpr Case kCases[] = {
    {"r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq - 1 5", WHITE},
    {"6k1/5ppp/8/8/8/8/2r2PPP/3R2K1 b - - 0 30", BLACK},
};

constexpr int kIteration = 8;  // the deepest iteration think starts

struct Outcome {
  bool set_up = false;
  int nodes = 0;
  int from = 0, to = 0;
  int score = 0;
  std::string output;  // the thinking lines, as the hook received them
};

// A fresh worker over a fresh table searches c to a fixed depth, with no
// book, no learning file and its thinking lines caught by the output hook.
Outcome search_alone(const Case& c) {
  Outcome o;
  TranspositionTable table;
  auto w = std::make_unique<Worker>(table);
  std::string error;
  o.set_up = set_position_from_fen(*w, c.fen, c.engine_colour, &error);
  if (!o.set_up) return o;
  testing_support::set_fixed_depth_search(*w, kIteration, &o.output);
  w->think();
  o.nodes = w->node_count;
  o.from = w->chosen_from;
  o.to = w->chosen_to;
  o.score = w->last_score;
  return o;
}

TEST(WorkerThreads, TwoWorkersInTwoThreadsEachGiveTheirSingleThreadedSearch) {
  Outcome alone[2];
  for (int i = 0; i < 2; ++i) {
    alone[i] = search_alone(kCases[i]);
    ASSERT_TRUE(alone[i].set_up) << kCases[i].fen;
    // A search of some size, so that the threads overlap.
    EXPECT_GT(alone[i].nodes, 10000) << kCases[i].fen;
    EXPECT_NE(alone[i].from, 0) << kCases[i].fen;
  }
  ASSERT_NE(alone[0].nodes, alone[1].nodes);

  // Both threads start their searches at the same moment.
  Outcome together[2];
  std::latch start(2);
  auto run = [&](int i) {
    start.arrive_and_wait();
    together[i] = search_alone(kCases[i]);
  };
  std::thread first(run, 0);
  std::thread second(run, 1);
  first.join();
  second.join();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(together[i].nodes, alone[i].nodes) << kCases[i].fen;
    EXPECT_EQ(together[i].from, alone[i].from) << kCases[i].fen;
    EXPECT_EQ(together[i].to, alone[i].to) << kCases[i].fen;
    EXPECT_EQ(together[i].score, alone[i].score) << kCases[i].fen;
    EXPECT_EQ(together[i].output, alone[i].output) << kCases[i].fen;
  }
}

}  // namespace
}  // namespace tamsin
