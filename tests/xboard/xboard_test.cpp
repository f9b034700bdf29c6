// The protocol-2 front end's own parts: the clock commands and the rules'
// verdicts the engine claims.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/chess.h"
#include "xboard/game.h"
#include "xboard/time_control.h"

namespace tamsin::xboard {
namespace {

TEST(XboardTimeControl, LevelStAndClocksGiveTheLimits) {
  struct Case {
    std::vector<std::string> commands;
    int engine_moves;
    int64_t clock_ms, increment_ms;
    int moves_to_go;
    int64_t move_time_ms;
    int depth;
  };
  const Case cases[] = {
      {{"level 40 5 0"}, 0, 300000, 0, 40, -1, 0},
      {{"level 40 0:06 0"}, 39, 6000, 0, 1, -1, 0},
      {{"level 40 0:06 0"}, 40, 6000, 0, 40, -1, 0},
      {{"level 0 0:10 0.1"}, 7, 10000, 100, 0, -1, 0},    // a decimal increment is kept
      {{"level 0 2 12.25", "time 4567"}, 3, 45670, 12250, 0, -1, 0},
      {{"level 40 5 0", "st 0.2"}, 0, -1, 0, 0, 200, 0},  // a fixed time a move wins over the clock
      {{"st 1", "sd 6"}, 0, -1, 0, 0, 1000, 6},
      {{"st 1", "level 0 1 0"}, 0, 60000, 0, 0, -1, 0},   // a level drops the fixed time
      {{"sd 4", "time 100", "otim 50"}, 0, 1000, 0, 40, -1, 4},
      // A clock past the flag, or too large to be one, leaves no time: a move at once.
      {{"level 40 5 0", "time -5"}, 0, 0, 0, 40, -1, 0},
      {{"level 0 5 2", "time 0"}, 0, 0, 2000, 0, -1, 0},
      {{"level 40 5 0", "time 99999999999999999999"}, 0, 0, 0, 40, -1, 0},
  };
  for (const Case& c : cases) {
    TimeControl tc;
    std::string text;
    for (const std::string& cmd : c.commands) {
      const size_t sp = cmd.find(' ');
      const std::string word = cmd.substr(0, sp), args = cmd.substr(sp + 1);
      const bool ok = word == "level" ? tc.set_level(args)
                      : word == "st"  ? tc.set_move_time(args)
                      : word == "sd"  ? tc.set_depth(args)
                      : word == "time" ? tc.set_engine_clock(args)
                                       : tc.set_opponent_clock(args);
      EXPECT_TRUE(ok) << cmd;
      text += cmd + "; ";
    }
    const engine::Limits l = tc.limits(c.engine_moves);
    EXPECT_EQ(l.time_left_ms, c.clock_ms) << text;
    EXPECT_EQ(l.increment_ms, c.increment_ms) << text;
    EXPECT_EQ(l.moves_to_go, c.moves_to_go) << text;
    EXPECT_EQ(l.move_time_ms, c.move_time_ms) << text;
    EXPECT_EQ(l.depth, c.depth) << text;
  }
}

TEST(XboardTimeControl, MalformedCommandsChangeNothing) {
  const char* bad_levels[] = {"", "40", "40 5", "40 5 0 9", "x 5 0", "40 y 0", "40 5 z", "-1 5 0", "40 -5 0",
                              "40 0:-5 0", "40 5 -1", "40 5 1.2.3", "40 5:ab 0"};
  for (const char* args : bad_levels) {
    TimeControl tc;
    ASSERT_TRUE(tc.set_level("40 5 0"));
    EXPECT_FALSE(tc.set_level(args)) << args;
    EXPECT_EQ(tc.limits(0).time_left_ms, 300000) << args;
  }
  TimeControl tc;
  for (const char* args : {"", "abc", "-1", "1e3", "."}) EXPECT_FALSE(tc.set_move_time(args)) << args;
  for (const char* args : {"", "x", "-3"}) EXPECT_FALSE(tc.set_depth(args)) << args;
  for (const char* args : {"", "12x"}) EXPECT_FALSE(tc.set_engine_clock(args)) << args;
  EXPECT_EQ(tc.limits(0).move_time_ms, -1);
  EXPECT_EQ(tc.limits(0).depth, 0);
}

TEST(XboardTimeControl, OwnMovesSpendTheClockUntilTheGuiSendsIt) {
  TimeControl tc;
  ASSERT_TRUE(tc.set_level("2 0:10 1"));
  tc.spend(3000, 1);  // 10 s - 3 s + 1 s
  EXPECT_EQ(tc.engine_clock_ms(), 8000);
  tc.spend(2000, 2);  // the second move reaches the control: the base comes again
  EXPECT_EQ(tc.engine_clock_ms(), 17000);
  ASSERT_TRUE(tc.set_engine_clock("500"));
  EXPECT_EQ(tc.engine_clock_ms(), 5000);
  tc.spend(9000, 3);  // the clock runs below zero: the next search has none
  EXPECT_EQ(tc.engine_clock_ms(), -3000);
  EXPECT_EQ(tc.limits(3).time_left_ms, 0);
}

rules::Move move_of(const rules::Position& pos, const char* text) {
  rules::Move m;
  EXPECT_TRUE(rules::parse_uci_move(pos, text, &m)) << text;
  return m;
}

TEST(XboardGame, VerdictsOnlyWhenTrue) {
  struct Case {
    const char* fen;
    std::vector<const char*> moves;
    const char* result;  // nullptr: the game goes on
    const char* reason;
  };
  const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  const Case cases[] = {
      {"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", {"a1a8"}, "1-0", "White mates"},
      {"7K/8/6k1/8/8/8/8/r7 b - - 0 1", {"a1a8"}, "0-1", "Black mates"},
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", {}, "1/2-1/2", "Stalemate"},
      {start, {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"}, "1/2-1/2", "Draw by repetition"},
      {start, {"g1f3", "g8f6", "f3g1", "f6g8"}, nullptr, ""},  // twice is no repetition
      // The same placement but the castling rights differ: not the same position.
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"e1f1", "e8f8", "f1e1", "f8e8", "e1f1", "e8f8", "f1e1", "f8e8"},
       nullptr, ""},
      {"4k3/8/8/8/8/8/4P3/R3K3 w - - 99 80", {}, nullptr, ""},
      {"4k3/8/8/8/8/8/4P3/R3K3 w - - 99 80", {"a1a2"}, "1/2-1/2", "Draw by fifty moves rule"},
      {"4k3/8/8/8/8/8/4P3/R3K3 w - - 99 80", {"e2e3"}, nullptr, ""},  // a pawn move resets the count
      {"8/8/8/8/8/8/1n6/K6k w - - 0 1", {}, "1/2-1/2", "Insufficient material"},
      {"8/8/8/8/8/8/1n6/K6k w - - 0 1", {"a1b2"}, "1/2-1/2", "Insufficient material"},
      {"2b1k3/8/8/8/8/8/8/4KB2 w - - 0 1", {}, "1/2-1/2", "Insufficient material"},  // bishops on one colour
      {"1b2k3/8/8/8/8/8/8/4KB2 w - - 0 1", {}, nullptr, ""},                         // on both colours
      {"4k3/8/8/8/8/8/8/3NKN2 w - - 0 1", {}, nullptr, ""},                          // two knights
  };
  for (const Case& c : cases) {
    Game g;
    std::string error;
    ASSERT_TRUE(g.set_up(c.fen, &error)) << c.fen << ": " << error;
    for (const char* m : c.moves) g.play(move_of(g.position(), m));
    const Verdict v = g.verdict();
    if (c.result == nullptr) {
      EXPECT_FALSE(v) << c.fen << " after " << c.moves.size() << " moves: " << (v ? v.reason : "");
    } else {
      ASSERT_TRUE(v) << c.fen;
      EXPECT_STREQ(v.result, c.result) << c.fen;
      EXPECT_STREQ(v.reason, c.reason) << c.fen;
    }
  }
}

TEST(XboardGame, RefusedFenAndTakeBacksKeepTheGame) {
  Game g;
  g.play(move_of(g.position(), "e2e4"));
  std::string error;
  EXPECT_FALSE(g.set_up("8/8/8/8/8/8/8/K6K w - - 0 1", &error));
  EXPECT_FALSE(error.empty());
  ASSERT_EQ(g.moves().size(), 1u);
  EXPECT_EQ(g.moves_by(0), 1);
  EXPECT_EQ(g.moves_by(1), 0);
  EXPECT_TRUE(g.undo());
  EXPECT_FALSE(g.undo());
  EXPECT_EQ(rules::to_fen(g.position()), rules::to_fen(rules::start_position()));
  // The other side to move: refused while the side that would have moved
  // last stands in check.
  ASSERT_TRUE(g.set_up("4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", &error));
  EXPECT_FALSE(g.pass_move());
  ASSERT_TRUE(g.set_up("4k3/8/8/8/8/8/8/4K3 w - - 0 1", &error));
  EXPECT_TRUE(g.pass_move());
  EXPECT_EQ(g.side_to_move(), 1);
}

}  // namespace
}  // namespace tamsin::xboard
