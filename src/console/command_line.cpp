#include "console/command_line.h"

#include <cstring>
#include <string>

#include "engine/game_worker.h"
#include "book/book.h"
#include "book/data_dir.h"
#include "core/version.h"
#include "engine/engine.h"
#include "engine/strength.h"
#include "io/io.h"
#include "io/number_text.h"

namespace tamsin {

namespace {

constexpr const char* kLicenceNotice =
    "Tamsin is free software under the GNU General Public License, version 3 or\n"
    "later (the file COPYING); it comes with no warranty.\n";

// The executable's own folder, found once.
const std::string& own_folder() {
  static const std::string folder = executable_folder();
  return folder;
}

// The data folder found from the executable's own folder, once: process-wide
// (book_install_dir points into it for the rest of the process).
const char* installed_data_dir() {
  static const std::string folder = data_dir_for_executable_folder(own_folder());
  return folder.c_str();
}

void print_usage() {
  out("Usage: tamsin [--book FILE] [--board] [--strength N|full] [--threads N] | --help | --version\n"
      "Plays chess against a person at the console, or against a chess GUI over\n"
      "standard input and output: the xboard protocol (the old subset, or protocol 2\n"
      "after \"protover 2\") or UCI (after a first line \"uci\"). See tamsin(6).\n\n"
      "  --book FILE    play from the .bin opening book FILE instead of the engine's\n"
      "                 own books (before any other argument)\n"
      "  --board        play at the console: the board after every move, no thinking\n"
      "                 lines; type \"help\" there for every word\n"
      "  --strength N   play at level N of an Elo-like scale from %d to %d\n"
      "                 (\"full\", the default, plays as strongly as it can)\n"
      "  --threads N    search on N threads (1 to %d, default 1)\n"
      "  -h, --help     print this help and exit\n"
      "  -v, --version  print the version and exit\n"
      "Any other argument beginning with \"-\" ends the program at once.\n\n",
      engine::STRENGTH_MIN_ELO, engine::STRENGTH_MAX_ELO, engine::max_threads());
  out("Opening books (tamsbook.w, tamsbook.b) are read from the first of:\n"
      "  the working directory\n");
  if (book_install_dir != nullptr) out("  %s\n", book_install_dir);
  if (book_data_dir != nullptr) out("  %s\n", book_data_dir);
  out("The game is written to chess.txt in the working directory on exit; with\n"
      "--board every game is also added to games.pgn there.\n\n");
  out("%s", kLicenceNotice);
}

}  // namespace

int read_command_line(int argc, char** argv, bool* board_mode) {
  const char* installed = installed_data_dir();
  book_install_dir = installed[0] != '\0' ? installed : nullptr;
  // An installed copy (in <prefix>/bin) has its books in <prefix>/share/tamsin
  // and nothing to look for in the tree it was built in.
  if (book_install_dir != nullptr && own_folder() != installed) book_data_dir = nullptr;
  // "--book FILE" comes first and may stand before any other argument.
  int first = 1;
  while (first < argc && std::strcmp(argv[first], "--book") == 0) {
    if (first + 1 >= argc) {
      err("--book needs a file name\n");
      return 2;
    }
    std::string error;
    if (!engine::set_book_file(argv[first + 1], &error)) err("%s\n", error.c_str());
    first += 2;
  }
  if (argc <= first || argv[first][0] != '-') return kKeepPlaying;
  const char* option = argv[first];
  if (std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0) {
    print_usage();
    return 0;
  }
  if (std::strcmp(option, "--version") == 0 || std::strcmp(option, "-v") == 0) {
    out("Tamsin v%s\n", kVersionText);
    out("%s", kLicenceNotice);
    return 0;
  }
  // --board, --strength N and --threads N, in any order. Another first
  // argument ends the program; later ones are ignored, as they always were.
  for (int i = first; i < argc; ++i) {
    if (std::strcmp(argv[i], "--board") == 0) {
      *board_mode = true;
    } else if (std::strcmp(argv[i], "--strength") == 0) {
      int elo = 0;
      if (i + 1 >= argc || !engine::read_strength_text(argv[i + 1], &elo)) {
        err("--strength needs a number from %d to %d, or full\n", engine::STRENGTH_MIN_ELO, engine::STRENGTH_MAX_ELO);
        return 2;
      }
      engine::set_strength(elo);
      ++i;
    } else if (std::strcmp(argv[i], "--threads") == 0) {
      int64_t n = 0;
      if (i + 1 >= argc || !parse_whole_number(argv[i + 1], &n) || n < 1 || n > engine::max_threads()) {
        err("--threads needs a number from 1 to %d\n", engine::max_threads());
        return 2;
      }
      engine::set_threads(static_cast<int>(n));
      ++i;
    } else if (i == first) {
      return 0;
    }
  }
  return kKeepPlaying;
}

}  // namespace tamsin
