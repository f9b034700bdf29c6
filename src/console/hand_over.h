// The old subset's game handed to the protocol session: at the first word
// the old subset has no meaning for ("force"), the game so far becomes the
// command lines that bring a protocol session to the same point.
#pragma once
#include <string>
#include <vector>

namespace tamsin {

// Thrown where the old subset reads a line that hands the game over; the
// program entry catches it and runs the protocol session with the lines.
struct HandOver {
  std::vector<std::string> lines;
};

// Whether the line is one the old subset hands the game over at.
bool hands_over(const char* line);

// The game as command lines: the level, the clock and pondering settings,
// "force", then every move played in coordinates.
std::vector<std::string> game_as_command_lines();

// Remembers the last "level" line read, for game_as_command_lines.
void remember_level(const char* line);

}  // namespace tamsin
