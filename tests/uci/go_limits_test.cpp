// "go" lines to the engine's limits, for either side to move: the side's own
// clock and increment, the other limits as given, and the best move held
// back for infinite, ponder and bare searches.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "rules/chess.h"
#include "uci/command.h"
#include "uci/limits.h"

namespace tamsin::uci {
namespace {

rules::Position position_with(int side) {
  rules::Position pos = rules::start_position();
  if (side == 1) {
    std::string error;
    EXPECT_TRUE(rules::parse_fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", &pos, &error))
        << error;
  }
  return pos;
}

std::string texts(const std::vector<rules::Move>& moves) {
  std::string all;
  for (const rules::Move& m : moves) {
    if (!all.empty()) all += ' ';
    all += rules::move_to_uci(m);
  }
  return all;
}

std::string joined(const std::vector<std::string>& words) {
  std::string all;
  for (const std::string& w : words) {
    if (!all.empty()) all += ' ';
    all += w;
  }
  return all;
}

TEST(UciGoLimits, EachGoLineGivesTheLimitsOfTheSideToMove) {
  struct Case {
    const char* line;
    int side;       // 0 white to move, 1 black
    int depth_cap;  // the session's cap (fuzzing); 0 none
    int64_t time_left, increment;
    int moves_to_go;
    int64_t move_time;
    int depth;
    int64_t nodes;
    bool ponder, hold;
    const char* search_moves;
    const char* refused;
  };
  const Case cases[] = {
      // Each side reads its own clock and increment.
      {"go wtime 60000 btime 50000 winc 1000 binc 700", 0, 0, 60000, 1000, 0, -1, 0, 0, false, false, "", ""},
      {"go wtime 60000 btime 50000 winc 1000 binc 700", 1, 0, 50000, 700, 0, -1, 0, 0, false, false, "", ""},
      {"go btime 9000 binc 300 wtime 8000 winc 100 movestogo 12", 1, 0, 9000, 300, 12, -1, 0, 0, false, false, "", ""},
      {"go btime 9000 binc 300 wtime 8000 winc 100 movestogo 12", 0, 0, 8000, 100, 12, -1, 0, 0, false, false, "", ""},
      // Only the other side's clock: its increment and moves to go do not
      // apply, and with no other limit the side to move's clock is empty (a
      // move at once, not a search until a stop that never comes); with
      // another limit that limit ends the search.
      {"go wtime 5000 winc 50 movestogo 3", 1, 0, 0, 0, 0, -1, 0, 0, false, false, "", ""},
      {"go btime 5000 binc 50", 0, 0, 0, 0, 0, -1, 0, 0, false, false, "", ""},
      {"go btime 5000 depth 4", 0, 0, -1, 0, 0, -1, 4, 0, false, false, "", ""},
      {"go wtime 5000 movetime 300", 1, 0, -1, 0, 0, 300, 0, 0, false, false, "", ""},
      {"go ponder wtime 5000", 1, 0, 0, 0, 0, -1, 0, 0, true, true, "", ""},
      {"go wtime 0 btime 0", 0, 0, 0, 0, 0, -1, 0, 0, false, false, "", ""},
      {"go wtime 4000 winc -20", 0, 0, 4000, 0, 0, -1, 0, 0, false, false, "", ""},  // no negative increment
      {"go movetime 250", 1, 0, -1, 0, 0, 250, 0, 0, false, false, "", ""},
      {"go depth 6", 0, 0, -1, 0, 0, -1, 6, 0, false, false, "", ""},
      {"go depth 6", 0, 4, -1, 0, 0, -1, 4, 0, false, false, "", ""},
      {"go depth 3", 0, 4, -1, 0, 0, -1, 3, 0, false, false, "", ""},
      {"go nodes 12345", 1, 0, -1, 0, 0, -1, 0, 12345, false, false, "", ""},
      {"go infinite", 0, 0, -1, 0, 0, -1, 0, 0, false, true, "", ""},
      {"go", 0, 0, -1, 0, 0, -1, 0, 0, false, true, "", ""},
      {"go", 1, 5, -1, 0, 0, -1, 5, 0, false, true, "", ""},
      {"go ponder wtime 30000 btime 20000 binc 200", 1, 0, 20000, 200, 0, -1, 0, 0, true, true, "", ""},
      // Root moves: the legal ones are kept, in the order given.
      {"go searchmoves g1f3 e7e5 e2e4 depth 2", 0, 0, -1, 0, 0, -1, 2, 0, false, false, "g1f3 e2e4", "e7e5"},
      {"go depth 2 searchmoves e7e5 d7d6 e2e4", 1, 0, -1, 0, 0, -1, 2, 0, false, false, "e7e5 d7d6", "e2e4"},
      {"go searchmoves e1g1 infinite", 0, 0, -1, 0, 0, -1, 0, 0, false, true, "", "e1g1"},
  };
  for (const Case& c : cases) {
    const CommandLine line = split_command(c.line);
    ASSERT_EQ(line.command, Command::Go) << c.line;
    const GoLimits go = go_limits(parse_go(line.args), position_with(c.side), 30, c.depth_cap, 777);
    const engine::Limits& l = go.limits;
    const std::string where = std::string(c.line) + (c.side == 0 ? " (white to move)" : " (black to move)");
    EXPECT_EQ(l.time_left_ms, c.time_left) << where;
    EXPECT_EQ(l.increment_ms, c.increment) << where;
    EXPECT_EQ(l.moves_to_go, c.moves_to_go) << where;
    EXPECT_EQ(l.move_time_ms, c.move_time) << where;
    EXPECT_EQ(l.depth, c.depth) << where;
    EXPECT_EQ(l.nodes, c.nodes) << where;
    EXPECT_EQ(l.ponder, c.ponder) << where;
    EXPECT_EQ(go.hold_best_move, c.hold) << where;
    EXPECT_EQ(texts(l.search_moves), c.search_moves) << where;
    EXPECT_EQ(joined(go.refused_moves), c.refused) << where;
    EXPECT_EQ(l.overhead_ms, 30) << where;
    EXPECT_EQ(l.clock_start_ms, 777) << where;
    EXPECT_FALSE(l.aside) << where;
  }
}

TEST(UciGoLimits, MateGivesTheMovesToMate) {
  const std::pair<const char*, int> cases[] = {{"go mate 3", 3}, {"go depth 4 mate 1", 1}, {"go depth 4", 0}};
  for (const auto& [text, mate] : cases) {
    const CommandLine line = split_command(text);
    EXPECT_EQ(go_limits(parse_go(line.args), position_with(0), 30, 0, 777).limits.mate, mate) << text;
  }
}

}  // namespace
}  // namespace tamsin::uci
