// UCI command lines read into commands: the command word, "position" with
// its start and moves, "go" with its limits, "setoption" with its name and
// value. No engine state is touched here.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rules/chess.h"

namespace tamsin::uci {

enum class Command { None, Uci, Debug, IsReady, SetOption, Register, UciNewGame, Position, Go, Stop, PonderHit, Quit };

// The first known command word of a line (unknown words before it are
// skipped) and the words after it. Words are separated by blanks.
struct CommandLine {
  Command command = Command::None;
  std::vector<std::string_view> args;  // views into the parsed text
};
CommandLine split_command(std::string_view text);

struct PositionCommand {
  bool has_start = false;        // false: the command names no valid start
  std::string error;             // why there is no start, or the first illegal move
  rules::Position start;
  std::vector<rules::Move> moves;  // the legal moves up to the first illegal one
};
PositionCommand parse_position(const std::vector<std::string_view>& args);

struct GoCommand {
  int64_t wtime = -1, btime = -1, winc = 0, binc = 0;
  int moves_to_go = 0;
  int64_t move_time = -1;
  int depth = 0;
  int64_t nodes = 0;
  int mate = 0;  // stop at a mate in this many moves or fewer
  bool infinite = false;
  bool ponder = false;
  std::vector<std::string> search_moves;
  // A limit other than the clocks: a move time, a depth, nodes or a mate.
  bool limited_without_clocks() const;
  // No limit given: a bare "go" searches as "go infinite".
  bool unlimited() const;
};
GoCommand parse_go(const std::vector<std::string_view>& args);

struct OptionCommand {
  std::string name;  // words between "name" and "value", one blank apart
  std::string value;
  bool has_value = false;
};
OptionCommand parse_setoption(const std::vector<std::string_view>& args);

// Case-insensitive equality of ASCII texts (option names).
bool same_name(std::string_view a, std::string_view b);

}  // namespace tamsin::uci
