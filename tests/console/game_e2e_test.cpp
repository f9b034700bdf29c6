// Whole games through the real binary (fixture in game_e2e_fixture.h).
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/notation.h"
#include "core/position_history.h"
#include "console/game_e2e_fixture.h"

namespace tamsin {
namespace {

const std::regex kThinking(R"(^\d+ -?\d+ \d+ \d+ (?:[a-h][1-8][a-h][1-8] )+$)");
const std::regex kMove(R"(^move [a-h][1-8][a-h][1-8]$)");
const std::regex kStaticEval(R"(^Static eval is -?\d+$)");
constexpr const char* kWelcome = "Welcome to the chess playing program Tamsin";

TEST_F(GameE2E, MinusArgumentExitsAtOnceWithoutOutput) {
  const EngineRun r = run("go\n", {"-x"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.empty());
  EXPECT_EQ(r.err, "");
}

TEST_F(GameE2E, OutputOrderOfTheFirstEngineMove) {
  // An empty own book: the engine searches its first move. No time on the
  // clock, so the search stops at its first time check.
  { std::ofstream(dir_ + "/tamsbook.w"); }
  const EngineRun r = run("easy\nlevel 40 0:10 0\ngo\nquit\n");
  EXPECT_EQ(r.status, 0);
  ASSERT_FALSE(r.out.empty());
  EXPECT_EQ(r.out[0], kWelcome);
  const int g = find(r.out, "g is 1");
  ASSERT_GE(g, 0);
  size_t i = static_cast<size_t>(g) + 1;
  ASSERT_LT(i, r.out.size());
  EXPECT_EQ(r.out[i++], "no of legal moves after filter = 20");
  int thinking = 0;
  while (i < r.out.size() && std::regex_match(r.out[i], kThinking)) ++i, ++thinking;
  EXPECT_GE(thinking, 1);
  ASSERT_LT(i + 2, r.out.size());
  EXPECT_EQ(r.out[i], "CASTLE is 3");
  EXPECT_TRUE(std::regex_match(r.out[i + 1], kMove)) << r.out[i + 1];
  EXPECT_TRUE(std::regex_match(r.out[i + 2], kStaticEval)) << r.out[i + 2];
  // (The move need not be the last printed line's PV move: a search cut by the
  // clock plays the best move its unfinished iteration has found so far.)
  EXPECT_EQ(find(r.out, "g is 2"), -1);
}

TEST_F(GameE2E, EngineCastlingPrintsNoRightsLineAndClearsTheRights) {
  // A book line gives castling as a castling word.
  const std::vector<std::string> game = {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "f8c5", "OO", "g8f6"};
  const EngineRun r = play_script(WHITE, game, "quit\n");
  EXPECT_EQ(r.status, 0);
  const int g4 = find(r.out, "g is 4");
  ASSERT_GE(g4, 0);
  ASSERT_LT(static_cast<size_t>(g4) + 3, r.out.size());
  EXPECT_EQ(r.out[g4 + 1], "no of legal moves after filter = 33");
  EXPECT_EQ(r.out[g4 + 2], "move e1g1");
  EXPECT_TRUE(std::regex_match(r.out[g4 + 3], kStaticEval));
  // The three book moves before it printed the unchanged rights.
  for (int n = 1; n <= 3; ++n) {
    const int g = find(r.out, "g is " + std::to_string(n));
    ASSERT_GE(g, 0);
    EXPECT_EQ(r.out[g + 2], "CASTLE is 3");
    EXPECT_EQ(r.out[g + 3], "move " + game[2 * (n - 1)]);
  }
  // The next move (searched) shows the rights the castling left: none.
  const int g5 = find(r.out, "g is 5");
  ASSERT_GE(g5, 0);
  EXPECT_GE(find(r.out, "CASTLE is 0", g5), 0);
  EXPECT_EQ(find(r.out, "CASTLE is 3", g5), -1);
}

TEST_F(GameE2E, PromotionPrintsQAndTheRecordDoesNot) {
  const std::vector<std::string> game = {"e2e4", "f7f5", "e4f5", "g7g6", "f5g6", "b8c6", "g6h7", "d7d6", "h7g8"};
  const EngineRun r = play_script(WHITE, game, "exit\n");
  EXPECT_EQ(r.status, 0);
  const int g5 = find(r.out, "g is 5");
  ASSERT_GE(g5, 0);
  EXPECT_EQ(r.out[g5 + 2], "CASTLE is 3");
  EXPECT_EQ(r.out[g5 + 3], "move h7g8q");
  EXPECT_TRUE(std::regex_match(r.out[g5 + 4], kStaticEval));
  const std::vector<std::string> record = split_lines(slurp(dir_ + "/chess.txt"));
  ASSERT_EQ(record.size(), 11u);
  EXPECT_EQ(record[6], "1. e2e4 f7f5");
  EXPECT_EQ(record[10], "5. h7g8 ");
}

// SIGINT, which a GUI of the old protocol sends before "?" and before
// commands while the engine may be thinking, is ignored: the engine goes on
// and ends normally on the next command.
TEST_F(GameE2E, InterruptSignalIsIgnored) {
  struct Case {
    const char* what;
    std::string before;  // input written first
    std::string marker;  // output awaited before the signal
    std::string after;   // input written after the signal
    bool record;         // "exit" writes chess.txt
  };
  const Case cases[] = {
      {"waiting in the handshake", "", kWelcome, "quit\n", false},
      {"thinking on the opponent's time", "hard\nlevel 40 5 0\ne2e4\n", "move ", "exit\n", true},
  };
  // A killed engine must fail the test, not end it by a write into its pipe.
  const auto old_pipe_handler = std::signal(SIGPIPE, SIG_IGN);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove((dir_ + "/chess.txt").c_str());
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(dir_.c_str()) != 0) ::_exit(126);
      const int out = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(fds[0], 0);
      ::dup2(out, 1);
      ::dup2(err, 2);
      ::close(fds[1]);
      ::execl(binary_.c_str(), binary_.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[0]);
    ASSERT_EQ(::write(fds[1], c.before.data(), c.before.size()), static_cast<ssize_t>(c.before.size()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (slurp(dir_ + "/out.txt").find(c.marker) == std::string::npos && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(slurp(dir_ + "/out.txt").find(c.marker), std::string::npos);
    ASSERT_EQ(::kill(pid, SIGINT), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(::write(fds[1], c.after.data(), c.after.size()), static_cast<ssize_t>(c.after.size()));
    ::close(fds[1]);
    int wstatus = 0;
    while (::waitpid(pid, &wstatus, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (::waitpid(pid, &wstatus, WNOHANG) == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &wstatus, 0);
      ADD_FAILURE() << "the engine did not finish";
    }
    EXPECT_TRUE(WIFEXITED(wstatus)) << "ended by signal " << (WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0);
    EXPECT_EQ(WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, 0);
    EXPECT_EQ(slurp(dir_ + "/chess.txt").find("1. e2e4 ") != std::string::npos, c.record);
  }
  std::signal(SIGPIPE, old_pipe_handler);
}

TEST_F(GameE2E, ReplyRefusedWhilePonderingStaysOutOfTheRecord) {
  // After 2. Bb5 the d7 pawn is pinned: d7d5 is a listed reply that the
  // legality test refuses. It is read inside the search on the opponent's
  // time; "exit" then writes the record.
  const std::vector<std::string> game = {"e2e4", "e7e5", "f1b5"};
  const EngineRun r = play_script(WHITE, game, "d7d5\nexit\n");
  EXPECT_EQ(r.status, 0);
  const std::vector<std::string> record = split_lines(slurp(dir_ + "/chess.txt"));
  ASSERT_EQ(record.size(), 8u);
  EXPECT_EQ(record[6], "1. e2e4 e7e5");
  EXPECT_EQ(record[7], "2. f1b5 ");
}

TEST_F(GameE2E, EngineWithoutALegalMoveEndsTheGameAndTheNextOneStarts) {
  struct Case {
    const char* name;
    int colour;
    std::vector<std::string> game;
    int last_move;  // move number of the engine's turn without a move
    const char* rights;
    const char* result;
  };
  const Case cases[] = {
      {"fool's mate, the engine White", WHITE, {"f2f3", "e7e5", "g2g4", "d8h4"}, 3, "CASTLE is 3", "resign"},
      {"ten-move stalemate, the engine Black", BLACK,
       {"e2e3", "a7a5", "d1h5", "a8a6", "h5a5", "h7h5", "h2h4", "a6h6", "a5c7", "f7f6",
        "c7d7", "e8f7", "d7b7", "d8d3", "b7b8", "d3h7", "b8c8", "f7g6", "c8e6"},
       10, "CASTLE is 0", "1/2-1/2 {Stalemate}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EngineRun r = play_script(c.colour, c.game, "quit\n");
    EXPECT_EQ(r.status, 0);
    const int g = find(r.out, "g is " + std::to_string(c.last_move));
    ASSERT_GE(g, 0);
    ASSERT_EQ(r.out.size(), static_cast<size_t>(g) + 5);
    EXPECT_EQ(r.out[g + 1], "no of legal moves after filter = 0");
    EXPECT_EQ(r.out[g + 2], c.rights);  // the rights line still comes first
    EXPECT_EQ(r.out[g + 3], c.result);
    EXPECT_EQ(r.out[g + 4], kWelcome);
  }
}

TEST_F(GameE2E, BlackEnginesRookAndKingMovesUpdateTheRights) {
  // The stalemate game again: the engine's rook leaving a8 clears the
  // queen-side right, its king move the rest.
  const std::vector<std::string> game = {"e2e3", "a7a5", "d1h5", "a8a6", "h5a5", "h7h5", "h2h4", "a6h6", "a5c7",
                                         "f7f6", "c7d7", "e8f7", "d7b7", "d8d3", "b7b8", "d3h7", "b8c8", "f7g6"};
  const EngineRun r = play_script(BLACK, game, "quit\n");
  const char* rights[10] = {"", "3", "1", "1", "1", "1", "0", "0", "0", "0"};
  for (int n = 1; n <= 9; ++n) {
    const int g = find(r.out, "g is " + std::to_string(n));
    ASSERT_GE(g, 0);
    EXPECT_EQ(r.out[g + 2], std::string("CASTLE is ") + rights[n]) << "move " << n;
    EXPECT_EQ(r.out[g + 3], "move " + game[2 * n - 1]) << "move " << n;
  }
}

TEST_F(GameE2E, FourHundredAndFirstEngineMoveEndsTheGame) {
  // Both sides walk their knights about their own half of the board, the
  // engine (White) from its book. The walk never repeats a position, so only
  // the cap on the game's length can end it.
  engine_colour = WHITE;
  init_tables();
  setup_position();
  castle_rights = 3;
  std::set<std::string> seen;
  std::vector<std::string> game;
  uint32_t rng = 12345;
  auto key_text = [] {
    char t[KEY_TEXT_SIZE];
    position_key_text(t);
    return std::string(t);
  };
  seen.insert(key_text());
  const int jumps[8] = {-21, -19, -12, -8, 8, 12, 19, 21};
  for (int k = 0; k < 801; ++k) {
    const bool white = k % 2 == 0;
    const int knight = white ? E_KNIGHT : O_KNIGHT;
    std::vector<std::pair<int, int>> options;
    for (int from = 21; from <= 98; ++from) {
      if (board[from] != knight) continue;
      for (int j : jumps) {
        const int to = from + j;
        if (to < 21 || to > 98 || board[to] != EMPTY) continue;
        const int rank = to / 10 - 1;  // real rank with the engine playing White
        if (white ? !(rank == 1 || rank == 3 || rank == 4) : !(rank == 8 || rank == 6 || rank == 5)) continue;
        board[to] = knight;
        board[from] = EMPTY;
        if (!seen.count(key_text())) options.push_back({from, to});
        board[from] = knight;
        board[to] = EMPTY;
      }
    }
    ASSERT_FALSE(options.empty()) << "the walk is stuck at ply " << k;
    rng = rng * 1103515245u + 12345u;
    const auto [from, to] = options[(rng >> 16) % options.size()];
    game.push_back(move_to_text(from, to));
    board[to] = knight;
    board[from] = EMPTY;
    seen.insert(key_text());
  }
  write_script_book(WHITE, game);
  // The book needs one key per position.
  {
    std::ifstream f(dir_ + "/tamsbook.w");
    std::set<std::string> keys;
    std::string key, move, weight;
    int records = 0;
    while (std::getline(f, key) && std::getline(f, move) && std::getline(f, weight)) keys.insert(key), ++records;
    ASSERT_EQ(records, 401);
    ASSERT_EQ(keys.size(), 401u);
  }
  const EngineRun r = play_script(WHITE, game, "quit\n", 300);
  EXPECT_EQ(r.status, 0);
  // Every engine move is the scripted one, and each of the first 400 goes on
  // to the evaluation line.
  int g = 0;
  for (int n = 1; n <= 400; ++n) {
    g = find(r.out, "g is " + std::to_string(n), g);
    ASSERT_GE(g, 0) << n;
    ASSERT_EQ(r.out[g + 3], "move " + game[2 * (n - 1)]) << n;
    ASSERT_TRUE(std::regex_match(r.out[g + 4], kStaticEval)) << n;
  }
  const int g401 = find(r.out, "g is 401");
  ASSERT_GE(g401, 0);
  ASSERT_EQ(r.out.size(), static_cast<size_t>(g401) + 6);
  EXPECT_TRUE(std::regex_match(r.out[g401 + 1], std::regex(R"(^no of legal moves after filter = \d+$)")));
  EXPECT_EQ(r.out[g401 + 2], "CASTLE is 3");
  EXPECT_EQ(r.out[g401 + 3], "move " + game[800]);
  EXPECT_EQ(r.out[g401 + 4], "1/2-1/2 {Draw by 50 moves rule}");
  EXPECT_EQ(r.out[g401 + 5], kWelcome);
}

}  // namespace
}  // namespace tamsin
