// The program's command line: --help, --version and --board; any other first
// argument beginning with "-" ends the program at once with status 0.
#pragma once

namespace tamsin {

constexpr int kKeepPlaying = -1;

// Points book_install_dir at the data folder found from the executable's
// location, then reads the first argument. Returns kKeepPlaying to start the games, or the
// status the process ends with (after printing the help or the version).
// Sets *board_mode for --board.
int read_command_line(int argc, char** argv, bool* board_mode);

}  // namespace tamsin
