// Program entry, the game start and the game loop: the engine's move, the
// search on the opponent's time and the opponent's move, until the game ends.
#pragma once
#include <string>
#include <vector>

namespace tamsin {

// Thrown to leave the game in progress: "new" and result lines restart the
// game sequence; "exit", "quit" and the end of input end the process.
struct RestartGame {};
struct ExitProcess {
  int status;
};

int engine_main(int argc, char** argv);

// The console driver's own per-game state (installed as front_end_reset):
// the prediction, the take-back state and the poll counter.
void reset_driver_state();

// Installs the hooks the lower layers call up through: the parser's command
// words, the quiet generator's clock and input poll, and the driver's part of
// the per-game reset.
void install_driver_hooks();

// Run instead of the console when the process's first line is "uci"; returns
// the exit status. The program entry installs it (nullptr: "uci" is read as
// any other line).
using ProtocolEntry = int (*)();
extern ProtocolEntry uci_entry;
// Run instead of the rest of the handshake on a line "protover N" with N >= 2
// (xboard protocol 2); installed by the program entry like uci_entry.
extern ProtocolEntry xboard2_entry;
// Run with the game so far as command lines when the old subset hands the
// game over (console/hand_over.h); installed by the program entry.
using HandOverEntry = int (*)(const std::vector<std::string>& lines);
extern HandOverEntry xboard1_entry;

}  // namespace tamsin
