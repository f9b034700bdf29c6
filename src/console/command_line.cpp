#include "console/command_line.h"

#include <cstring>
#include <string>

#include "engine/game_worker.h"
#include "book/book.h"
#include "book/data_dir.h"
#include "core/version.h"
#include "engine/engine.h"
#include "io/io.h"
#include "io/number_text.h"

namespace tamsin {

bool board_mode = false;

namespace {

const char* installed_data_dir() {
  static const std::string folder = data_dir_for_executable_folder(executable_folder());
  return folder.c_str();
}

void print_usage() {
  out("Usage: tamsin [--board] [--threads N] | --help | --version\n"
      "Plays chess against a person at the console, or against a chess GUI of the\n"
      "xboard family over standard input and output. See tamsin(6).\n\n"
      "  --board    show the board after every move; keep the thinking lines out\n"
      "  --threads N  search on N threads (1 to %d, default 1)\n"
      "  --help     print this help and exit\n"
      "  --version  print the version and exit\n"
      "Any other argument beginning with \"-\" ends the program at once.\n\n",
      engine::max_threads());
  out("Opening books (tamsbook.w, tamsbook.b) are read from the first of:\n"
      "  the working directory\n");
  if (book_install_dir != nullptr) out("  %s\n", book_install_dir);
  if (book_data_dir != nullptr) out("  %s\n", book_data_dir);
  out("The game is written to chess.txt in the working directory on exit.\n");
}

}  // namespace

int read_command_line(int argc, char** argv) {
  const char* installed = installed_data_dir();
  book_install_dir = installed[0] != '\0' ? installed : nullptr;
  if (argc < 2 || argv[1][0] != '-') return kKeepPlaying;
  const char* option = argv[1];
  if (std::strcmp(option, "--help") == 0) {
    print_usage();
    return 0;
  }
  if (std::strcmp(option, "--version") == 0) {
    out("Tamsin v%s\n", kVersionText);
    return 0;
  }
  // --board and --threads N, in any order.
  for (int i = 1; i < argc && argv[i][0] == '-'; ++i) {
    if (std::strcmp(argv[i], "--board") == 0) {
      board_mode = true;
    } else if (std::strcmp(argv[i], "--threads") == 0) {
      int64_t n = 0;
      if (i + 1 >= argc || !parse_whole_number(argv[i + 1], &n) || n < 1 || n > engine::max_threads()) {
        out("--threads needs a number from 1 to %d\n", engine::max_threads());
        return 1;
      }
      engine::set_threads(static_cast<int>(n));
      ++i;
    } else {
      return 0;
    }
  }
  return kKeepPlaying;
}

}  // namespace tamsin
