// Program entry of the console, the game start and the game loop: the
// engine's move, the search on the opponent's time and the opponent's move,
// until the game ends.
#pragma once
#include <string>
#include <vector>

#include "console/commands.h"
#include "console/session.h"

namespace tamsin {

// Thrown to leave the game in progress: "new" and result lines restart the
// game sequence; "exit", "quit" and the end of input end the console.
struct RestartGame {};
struct ExitProcess {
  int status;
};

// How the console's session ended: with an exit status, or by handing the
// rest of the session to another front end (the handshake has read the line
// that names it).
struct ConsoleEnd {
  FrontEnd next = FrontEnd::Console;
  int status = 0;  // the exit status when next is FrontEnd::Console
  // For FrontEnd::Xboard1: the game so far as the protocol session's
  // command lines.
  std::vector<std::string> lines;
};

// Reads the command line and plays games on standard input and output
// until the session ends or another front end takes it over.
ConsoleEnd run_console(ConsoleSession& session, int argc, char** argv);

// Installs the hook the lower layers call up through, for `session`: the
// quiet generator's clock and input poll. (The parser's command words go
// to the handler the console passes with each line.)
void install_console_hooks(ConsoleSession& session);

}  // namespace tamsin
