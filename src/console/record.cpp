#include "console/record.h"

#include <cstdio>
#include <string>

#include "core/board.h"
#include "core/notation.h"
#include "console/game.h"
#include "io/io.h"
#include "engine/record.h"

namespace tamsin {

void copy_move_text(char* dst, const char* src) { std::snprintf(dst, 8, "%s", src); }

int opp_text_index_after_engine_move(int n) { return engine_colour == WHITE ? n : n + 1; }

void store_opp_move_text(int engine_move) {
  const int index = opp_text_index_after_engine_move(engine_move);
  if (index >= 1 && index < 512) copy_move_text(opp_move_text[index], move_to_text(input_from, input_to));
}

void clear_opp_move_text(int engine_move) {
  const int index = opp_text_index_after_engine_move(engine_move);
  if (index >= 1 && index < 512) opp_move_text[index][0] = '\0';
}

int record_last_line() {
  // The record ends with the last move played. While the engine ponders,
  // move_number is already one above its last move; the texts of moves not
  // played are empty (cleared at the game start and at take-backs).
  int last = move_number < 511 ? move_number : 511;
  while (last >= 1 && engine_move_text[last][0] == '\0' && opp_move_text[last][0] == '\0') --last;
  return last;
}

bool write_record(const char* path) {
  const bool white = engine_colour == WHITE;
  std::string moves;
  const int last = record_last_line();
  for (int n = 1; n <= last; ++n) {
    const char* w = white ? engine_move_text[n] : opp_move_text[n];
    const char* b = white ? opp_move_text[n] : engine_move_text[n];
    char line[48];
    std::snprintf(line, sizeof line, "%d. %.8s %.8s\n", n, w, b);
    moves += line;
  }
  return write_record_file(path, white, "", moves);
}

void write_record_and_exit() {
  if (!write_record("chess.txt")) {
    err("Couldn't open file \"chess.txt\" for writing!\n");
    throw ExitProcess{1};
  }
  throw ExitProcess{0};
}

}  // namespace tamsin
