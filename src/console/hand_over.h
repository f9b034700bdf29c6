// The old subset's game handed to the protocol session: at the first word
// the old subset has no meaning for ("force"), the game so far becomes the
// command lines that bring a protocol session to the same point.
#pragma once
#include <string>
#include <vector>

#include "console/session.h"

namespace tamsin {

// Thrown where the old subset reads a line that hands the game over; the
// console's entry catches it and hands the session, with the lines, to the
// protocol session.
struct HandOver {
  std::vector<std::string> lines;
};

// Whether the line is one the old subset hands the game over at.
bool hands_over(const char* line);

// The game as command lines: the session's last level line, the clock and
// pondering settings, "force", then every move played in coordinates.
std::vector<std::string> game_as_command_lines(const ConsoleSession& session);

}  // namespace tamsin
