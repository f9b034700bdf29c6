// The xboard protocol front end: entered when the GUI's handshake says
// "protover N" with N >= 2, or when the old subset hands a protocol-1 game
// over at "force"; it runs the rest of the session.
#pragma once
#include <string>
#include <vector>

namespace tamsin::xboard {

// Answers the features and then reads and executes command lines until
// "quit" or the end of input. Returns the process's exit status.
int run_protocol2();

// Executes `lines` (the old subset's game so far, as commands), then reads
// and executes command lines as run_protocol2 does, without the features.
int run_protocol1(const std::vector<std::string>& lines);

}  // namespace tamsin::xboard
