// The times of a "go" line: a clock or move time that is negative,
// overflowing or not finite means "move now" (zero), never "no limit".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uci/command.h"

namespace tamsin::uci {
namespace {

GoCommand go_of(const std::string& line) { return parse_go(split_command(line).args); }

TEST(UciGoTimes, OutOfRangeTimesMeanMoveNow) {
  struct Case {
    const char* line;
    int64_t wtime, btime, move_time;
  };
  const Case cases[] = {
      {"go wtime 1000 btime 2000", 1000, 2000, -1},
      {"go wtime -5 btime -5", 0, 0, -1},
      {"go movetime -1", -1, -1, 0},
      {"go movetime 0", -1, -1, 0},
      {"go wtime 1e400 btime 300", 0, 300, -1},            // overflows a double
      {"go wtime 99999999999999999999 btime 7", 0, 7, -1},  // overflows a whole number
      {"go wtime 1500.7 btime 2e3", 1500, 2000, -1},        // a decimal or exponent form is read
      {"go wtime 0.4 btime -0.5", 0, 0, -1},
      {"go wtime inf btime nan", 0, 0, -1},
      {"go wtime abc btime 10", -1, 10, -1},  // not a number: the word is skipped
      {"go movetime", -1, -1, -1},
  };
  for (const Case& c : cases) {
    const GoCommand go = go_of(c.line);
    EXPECT_EQ(go.wtime, c.wtime) << c.line;
    EXPECT_EQ(go.btime, c.btime) << c.line;
    EXPECT_EQ(go.move_time, c.move_time) << c.line;
    EXPECT_EQ(go.unlimited(), c.wtime < 0 && c.btime < 0 && c.move_time < 0) << c.line;
  }
}

TEST(UciGoTimes, OtherFieldsKeepTheirReading) {
  const GoCommand go = go_of("go wtime -5 winc -3 binc 20 movestogo -2 depth 0 nodes -9");
  EXPECT_EQ(go.wtime, 0);
  EXPECT_EQ(go.winc, -3);  // a negative increment is dropped where the limits are made
  EXPECT_EQ(go.binc, 20);
  EXPECT_EQ(go.moves_to_go, 0);
  EXPECT_EQ(go.depth, 1);
  EXPECT_EQ(go.nodes, 1);
}

}  // namespace
}  // namespace tamsin::uci
