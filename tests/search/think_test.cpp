#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/game_worker.h"
#include "book/book.h"
#include "core/position_history.h"
#include "io/io.h"
#include "eval/eval.h"
#include "search/root.h"
#include "scratch_dir.h"
#include "search_harness.h"

namespace tamsin {
namespace {

using testing_support::mirror_fen;
using testing_support::mirror_move;
using testing_support::SearchFixture;

// A thinking line: depth, score, centiseconds, nodes, then the PV moves each
// followed by one space.
const std::regex kThinkingLine(R"(^(\d+) (-?\d+) (\d+) (\d+) ((?:[a-h][1-8][a-h][1-8] )+)$)");

struct Thinking {
  int depth, score, centis, nodes;
  std::string pv;
};

// think() in a scratch working directory, with its output in a file and an
// input pipe that stays open and empty (so a poll that reads input while
// pondering finds nothing and never sees the end of input).
class Think : public SearchFixture {
 protected:
  void SetUp() override {
    SearchFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(scratch_.create("think", true));
    dir_ = scratch_.path;
    out_fd_ = ::open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    err_fd_ = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_EQ(::pipe(pipe_), 0);
    set_io_fds(pipe_[0], out_fd_, err_fd_);
    saved_book_dir_ = book_data_dir;
    book_data_dir = nullptr;
    book_tries = 0;
    move_number = 1;
    last_book_move = -100;  // outside the learning window: no learning file is read
    pondering = 0;
    think_depth_cap = 50;
    time_left = 100.0;
    time_increment = 0;
    clear_position_history();
  }

  void TearDown() override {
    set_io_fds(0, 1, 2);
    ::close(pipe_[0]);
    ::close(pipe_[1]);
    ::close(out_fd_);
    ::close(err_fd_);
    book_data_dir = saved_book_dir_;
    think_depth_cap = 50;
    pondering = 0;
    book_tries = 0;
    scratch_.remove();
  }

  // Output lines written since the last call.
  std::vector<std::string> lines() {
    std::ifstream f(dir_ + "/stdout.txt");
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string all = ss.str();
    EXPECT_TRUE(all.empty() || all.back() == '\n') << "unterminated output";
    std::vector<std::string> result;
    size_t start = 0;
    for (size_t nl; (nl = all.find('\n', start)) != std::string::npos; start = nl + 1)
      result.push_back(all.substr(start, nl - start));
    std::vector<std::string> fresh(result.begin() + static_cast<long>(std::min(seen_, result.size())), result.end());
    seen_ = result.size();
    return fresh;
  }

  static std::vector<Thinking> thinking(const std::vector<std::string>& ls) {
    std::vector<Thinking> t;
    for (const std::string& l : ls) {
      std::smatch m;
      if (std::regex_match(l, m, kThinkingLine))
        t.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), m[5]});
    }
    return t;
  }

  // The filtered root list that think left in slots 128..move_end, as texts.
  static std::set<std::string> root_list() {
    std::set<std::string> s;
    for (int i = 128; i <= move_end; ++i) s.insert(move_to_text(move_from[i], move_to[i]));
    return s;
  }

  std::string chosen() const { return chosen_from ? move_to_text(chosen_from, chosen_to) : ""; }

  testing_support::ScratchDir scratch_;
  std::string dir_;
  int out_fd_ = -1, err_fd_ = -1;
  int pipe_[2] = {-1, -1};
  const char* saved_book_dir_ = nullptr;
  size_t seen_ = 0;
};

// One legal move for White: the king on h1 can only go to h2.
constexpr const char* kOneMove = "k5r1/8/8/8/8/8/8/7K w - - 0 1";

TEST_F(Think, SingleLegalMoveIsPlayedAtOnce) {
  for (int colour : {WHITE, BLACK}) {
    SCOPED_TRACE(colour == WHITE ? "engine white" : "engine black");
    setup(colour == WHITE ? kOneMove : mirror_fen(kOneMove), colour);
    time_left = 10.0;
    time_increment = 3;
    think();
    const std::vector<std::string> out = lines();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], "no of legal moves after filter = 1");
    EXPECT_EQ(out[1], "Only one move..making it straight away..");
    EXPECT_EQ(chosen(), colour == WHITE ? "h1h2" : mirror_move("h1h2"));
    EXPECT_DOUBLE_EQ(time_left, 13.0);
  }
}

TEST_F(Think, SingleLegalMoveWhilePonderingIsSearched) {
  setup(kOneMove, WHITE);
  pondering = 1;
  think_depth_cap = 4;
  time_left = 10.0;
  time_increment = 3;
  think();
  const std::vector<std::string> out = lines();
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out[0], "no of legal moves after filter = 1");
  EXPECT_EQ(std::count(out.begin(), out.end(), "Only one move..making it straight away.."), 0);
  const std::vector<Thinking> t = thinking(out);
  ASSERT_EQ(t.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(t[k].depth, k + 1);
    EXPECT_EQ(t[k].pv.substr(0, 5), "h1h2 ");
  }
  EXPECT_EQ(out.size(), 1 + t.size());
  EXPECT_EQ(chosen(), "h1h2");
  EXPECT_DOUBLE_EQ(time_left, 10.0);  // pondering spends none of the engine's clock
}

TEST_F(Think, NoLegalMove) {
  struct Case {
    const char* name;
    const char* fen;
    int in_check;
  };
  const Case cases[] = {
      {"checkmated", "k7/8/8/8/8/8/5PPP/r6K w - - 0 1", 1},
      {"stalemated", "k7/8/8/8/8/8/2q5/K7 w - - 0 1", 0},
  };
  for (const Case& c : cases) {
    for (int colour : {WHITE, BLACK}) {
      SCOPED_TRACE(std::string(c.name) + (colour == WHITE ? " white" : " black"));
      setup(colour == WHITE ? c.fen : mirror_fen(c.fen), colour);
      chosen_from = chosen_to = 55;
      input_from = input_to = 66;
      time_left = 10.0;
      time_increment = 3;
      think();
      const std::vector<std::string> out = lines();
      ASSERT_EQ(out.size(), 1u);
      EXPECT_EQ(out[0], "no of legal moves after filter = 0");
      EXPECT_EQ(chosen_from, 0);
      EXPECT_EQ(chosen_to, 0);
      EXPECT_EQ(input_from, 0);
      EXPECT_EQ(input_to, 0);
      EXPECT_EQ(in_check[1], c.in_check);
      EXPECT_DOUBLE_EQ(time_left, 10.0);
    }
  }
}

TEST_F(Think, ThinkingLinesFormatAndTheFirstIteration) {
  setup("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", WHITE);
  think_depth_cap = 4;
  time_left = 50.0;
  time_increment = 2;
  think();
  const std::vector<std::string> out = lines();
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0], "no of legal moves after filter = 27");
  const std::vector<Thinking> t = thinking(out);
  ASSERT_EQ(t.size(), 3u);  // every line after the count line is a thinking line
  EXPECT_EQ(t[0].depth, 1);
  EXPECT_EQ(t[0].nodes, 0);  // the one-ply iteration searches no nodes
  EXPECT_EQ(t[0].pv.size(), 5u);  // one move and its space
  EXPECT_EQ(t[1].depth, 2);
  EXPECT_GT(t[1].nodes, 0);
  EXPECT_EQ(t[2].depth, 3);
  // The line is exactly "%d %d %.0f %d %s\n".
  char expect[400];
  std::snprintf(expect, sizeof expect, "%d %d %d %d %s", t[2].depth, t[2].score, t[2].centis, t[2].nodes, t[2].pv.c_str());
  EXPECT_EQ(out[3], expect);
  EXPECT_EQ(last_score, t[2].score);
  EXPECT_EQ(chosen() + " ", t[2].pv.substr(0, 5));
  // The depth cap ended the deepening: no time was booked.
  EXPECT_DOUBLE_EQ(time_left, 50.0);
}

TEST_F(Think, MateScoreEndsTheDeepening) {
  // Queen sacrifice and smothered mate in 2.
  for (int colour : {WHITE, BLACK}) {
    SCOPED_TRACE(colour == WHITE ? "engine white" : "engine black");
    const char* fen = "5r1k/6pp/7N/8/2Q5/8/8/6K1 w - - 0 1";
    setup(colour == WHITE ? fen : mirror_fen(fen), colour);
    time_left = 50.0;
    think_depth_cap = 12;  // deeper than the mate; the mate must end the deepening
    think();
    const std::vector<std::string> out = lines();
    const std::vector<Thinking> t = thinking(out);
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(out.size(), 1 + t.size());
    EXPECT_GT(t.back().score, 8000);
    for (size_t k = 0; k + 1 < t.size(); ++k) EXPECT_LE(t[k].score, 8000) << "line " << k;
    EXPECT_LT(t.back().depth, 10);
    EXPECT_EQ(chosen(), colour == WHITE ? "c4g8" : mirror_move("c4g8"));
    EXPECT_DOUBLE_EQ(time_left, 50.0);
  }
}

TEST_F(Think, LegalityFilter) {
  struct Case {
    const char* name;
    const char* fen;  // White to move
    std::set<std::string> moves;
  };
  const Case cases[] = {
      {"king may not step next to the other king", "8/8/3k4/8/3K4/8/8/8 w - - 0 1",
       {"d4c3", "d4d3", "d4e3", "d4c4", "d4e4"}},
      {"a pinned knight may not move", "k3r3/8/8/8/8/8/4N3/4K3 w - - 0 1", {"e1d1", "e1f1", "e1d2", "e1f2"}},
      {"the king may not walk into an attack", "k7/8/8/8/8/8/r7/4K3 w - - 0 1", {"e1d1", "e1f1"}},
      {"castling both ways", "8/8/2k5/8/8/8/8/R3K2R w KQ - 0 1",
       {"e1g1", "e1c1", "e1d1", "e1f1", "e1d2", "e1e2", "e1f2", "a1a2", "a1a3", "a1a4", "a1a5", "a1a6", "a1a7",
        "a1a8", "a1b1", "a1c1", "a1d1", "h1h2", "h1h3", "h1h4", "h1h5", "h1h6", "h1h7", "h1h8", "h1g1", "h1f1"}},
      {"only the castling the rights allow", "8/8/2k5/8/8/8/8/R3K2R w K - 0 1",
       {"e1g1", "e1d1", "e1f1", "e1d2", "e1e2", "e1f2", "a1a2", "a1a3", "a1a4", "a1a5", "a1a6", "a1a7", "a1a8",
        "a1b1", "a1c1", "a1d1", "h1h2", "h1h3", "h1h4", "h1h5", "h1h6", "h1h7", "h1h8", "h1g1", "h1f1"}},
      {"no castling through an attacked square", "5r2/8/2k5/8/8/8/8/R3K2R w KQ - 0 1",
       {"e1c1", "e1d1", "e1d2", "e1e2", "a1a2", "a1a3", "a1a4", "a1a5", "a1a6", "a1a7", "a1a8", "a1b1", "a1c1",
        "a1d1", "h1h2", "h1h3", "h1h4", "h1h5", "h1h6", "h1h7", "h1h8", "h1g1", "h1f1"}},
      {"no castling without rights", "8/8/2k5/8/8/8/8/4K2R w - - 0 1",
       {"e1d1", "e1f1", "e1d2", "e1e2", "e1f2", "h1h2", "h1h3", "h1h4", "h1h5", "h1h6", "h1h7", "h1h8", "h1g1",
        "h1f1"}},
  };
  for (const Case& c : cases) {
    for (int colour : {WHITE, BLACK}) {
      SCOPED_TRACE(std::string(c.name) + (colour == WHITE ? " white" : " black"));
      setup(colour == WHITE ? c.fen : mirror_fen(c.fen), colour);
      think_depth_cap = 2;
      think();
      const std::vector<std::string> out = lines();
      ASSERT_FALSE(out.empty());
      EXPECT_EQ(out[0], "no of legal moves after filter = " + std::to_string(c.moves.size()));
      std::set<std::string> want;
      for (const std::string& m : c.moves) want.insert(colour == WHITE ? m : mirror_move(m));
      EXPECT_EQ(root_list(), want);
      // Castling appears as its code.
      for (int i = 128; i <= move_end; ++i) {
        if (move_from[i] <= 128) continue;
        const bool king_side = move_to_text(move_from[i], move_to[i])[2] == 'g';
        EXPECT_EQ(move_to[i], move_from[i]);
        EXPECT_EQ(move_from[i], colour == WHITE ? (king_side ? CASTLE_WHITE_KING : CASTLE_WHITE_QUEEN)
                                                : (king_side ? CASTLE_BLACK_KING : CASTLE_BLACK_QUEEN));
      }
    }
  }
}

// The own book of the engine's colour in the working directory, with one
// record (weight 3) for the current position.
void write_book(const char* name, const std::string& move) {
  compute_keys();
  std::ofstream f(name);
  f << static_cast<int32_t>(hash_key.lo) << "\n" << move << "\n3\n";
}

TEST_F(Think, BookMove) {
  struct Case {
    const char* name;
    const char* book_move;  // White's view
    bool legal;
  };
  const Case cases[] = {
      {"a legal book move is played", "e2e4", true},
      {"a book move that is not legal leaves the search to run", "e1e3", false},
  };
  const char* fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  for (const Case& c : cases) {
    for (int colour : {WHITE, BLACK}) {
      SCOPED_TRACE(std::string(c.name) + (colour == WHITE ? " white" : " black"));
      setup(colour == WHITE ? fen : mirror_fen(fen), colour);
      const std::string move = colour == WHITE ? c.book_move : mirror_move(c.book_move);
      write_book(colour == WHITE ? "tamsbook.w" : "tamsbook.b", move);
      book_tries = 2;
      think_depth_cap = 3;
      time_left = 100.0;
      time_increment = 2;
      think();
      const std::vector<std::string> out = lines();
      ASSERT_FALSE(out.empty());
      EXPECT_EQ(out[0], "no of legal moves after filter = 20");
      EXPECT_DOUBLE_EQ(time_left, 100.0 + 2 - 0.2);
      EXPECT_EQ(last_book_move, 1);
      const std::vector<Thinking> t = thinking(out);
      if (c.legal) {
        EXPECT_EQ(out.size(), 1u);
        EXPECT_EQ(chosen(), move);
      } else {
        EXPECT_EQ(t.size(), 2u);
        EXPECT_EQ(out.size(), 3u);
        EXPECT_NE(chosen(), move);
        EXPECT_EQ(chosen() + " ", t.back().pv.substr(0, 5));
      }
      std::remove("tamsbook.w");
      std::remove("tamsbook.b");
      last_book_move = -100;
    }
  }
}

TEST_F(Think, NoBookWhilePondering) {
  setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", WHITE);
  write_book("tamsbook.w", "e2e4");
  book_tries = 2;
  pondering = 1;
  think_depth_cap = 3;
  time_left = 100.0;
  time_increment = 2;
  think();
  EXPECT_EQ(thinking(lines()).size(), 2u);
  EXPECT_DOUBLE_EQ(time_left, 100.0);
  EXPECT_EQ(last_book_move, -100);
}

TEST_F(Think, StopByTheClockBooksTheTimeSpent) {
  // With no time at all, the first poll that finds more than 100 ms passed
  // stops the search: the move of the last complete iteration is played and
  // time_increment - elapsed is booked when the stop came after iteration 3.
  setup("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", WHITE);
  time_target = time_soft_limit = time_hard_limit = 0.0;
  time_left = 20.0;
  time_increment = 1;
  think();
  const std::vector<std::string> out = lines();
  const std::vector<Thinking> t = thinking(out);
  ASSERT_FALSE(t.empty());
  EXPECT_GT(elapsed, 0.1);
  EXPECT_EQ(stop_search, 1);
  ASSERT_NE(chosen_from, 0);
  // Iterations that ended while elapsed was still 0 did not stop the deepening.
  for (const Thinking& line : t) EXPECT_EQ(line.centis, 0);
  const int cut_iteration = t.back().depth + 2;  // the iteration number d of the cut one
  if (cut_iteration > 3) {
    EXPECT_DOUBLE_EQ(time_left, 20.0 + 1 - elapsed);
  } else {
    EXPECT_DOUBLE_EQ(time_left, 20.0);
  }
}

TEST_F(Think, AllocateTimeWithANegativeMoveCount) {
  // "level -5 3 0" keeps the count: the divisor is -5 - 0 + 1 = -4, the
  // target negative, so the engine moves after its first timed iteration.
  book_tries = 0;
  increment_mode = 0;
  moves_per_control = -5;
  minutes_per_control = 3;
  move_number = 1;
  time_left = 180.0;
  allocate_time();
  EXPECT_DOUBLE_EQ(time_left, 180.0);
  EXPECT_DOUBLE_EQ(time_target, -90.0);
  EXPECT_DOUBLE_EQ(time_hard_limit, 45.0);
  EXPECT_DOUBLE_EQ(time_soft_limit, -90.0 * 0.3333334);
  // Move 6 starts a new control period: (6 - 1) mod -5 = 0.
  move_number = 6;
  allocate_time();
  EXPECT_DOUBLE_EQ(time_left, 360.0);
  // A count of 0 cannot come from "level"; it is taken as 1 and stays defined.
  moves_per_control = 0;
  move_number = 3;
  time_left = 30.0;
  allocate_time();
  EXPECT_DOUBLE_EQ(time_left, 210.0);
  EXPECT_DOUBLE_EQ(time_target, std::min(210.0 / 2 * 2, 210.0 * 0.25));
  increment_mode = 1;
  moves_per_control = 60;
  minutes_per_control = 5;
}

}  // namespace
}  // namespace tamsin
