#include "console/commands.h"

#include <cstdio>
#include <cstring>

#include "engine/game_worker.h"
#include "core/board.h"
#include "core/notation.h"
#include "console/command_line.h"
#include "console/console.h"
#include "console/game.h"
#include "console/game_end.h"
#include "console/hand_over.h"
#include "console/record.h"
#include "core/position_history.h"
#include "io/io.h"
#include "movegen/replies.h"
#include "search/think.h"

namespace tamsin {

namespace {

// Reads a decimal integer the way a standard conversion does (leading
// blanks, optional sign, digits), saturating instead of overflowing; 0 when
// there are no digits.
int read_int(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  long long v = 0;
  while (*p >= '0' && *p <= '9') {
    if (v < 1000000000000LL) v = v * 10 + (*p - '0');
    ++p;
  }
  if (negative) v = -v;
  if (v > 2147483647LL) v = 2147483647LL;
  if (v < -2147483647LL) v = -2147483647LL;
  return static_cast<int>(v);
}

// The text from character index i on, or the empty tail of a shorter line.
const char* from_index(const char* line, size_t i) {
  const size_t n = std::strlen(line);
  return line + (i < n ? i : n);
}

// Skips to the next space and steps over it (stays at the end of the text).
const char* after_next_space(const char* p) {
  while (*p && *p != ' ') ++p;
  return *p ? p + 1 : p;
}

// "easy" turns thinking on the opponent's time off, "hard" on (the first
// four characters of the text decide).
void set_pondering(const char* text) { pondering_enabled = std::strncmp(text, "hard", 4) == 0 ? 1 : 0; }

}  // namespace

void read_line_or_quit(char* buf, int size) {
  const bool was_waiting = input_line_ready();
  if (!was_waiting) input_seen_empty();
  if (!read_input_line(buf, size)) std::snprintf(buf, static_cast<size_t>(size), "quit");
  mark_clock_start(was_waiting);
}

bool is_take_back_word(const char* line) {
  return std::strcmp(line, "undo") == 0 || std::strcmp(line, "UNDO") == 0 || std::strcmp(line, "remove") == 0 ||
         std::strcmp(line, "REMOVE") == 0;
}

void read_level(const char* line) {
  remember_level(line);
  const char* first = from_index(line, 6);
  moves_per_control = read_int(first);
  const char* second = after_next_space(first);
  minutes_per_control = read_int(second);
  // A base of whole minutes tells the engine its clock; "0:06" reads as 0 and
  // leaves the clock to the "time" lines that come with such a level.
  clock_given = minutes_per_control > 0 ? 1 : 0;
  if (moves_per_control != 0) {
    time_left = minutes_per_control * 60.0;
    increment_mode = 0;
    return;
  }
  moves_per_control = 120;
  time_increment = read_int(after_next_space(second));
  time_left = minutes_per_control * 60.0;
  increment_mode = 1;
}

void print_help() {
  out("\nEnter moves in algebraic notation, e.g e2e4\n");
  out("For kingside castling, enter O-O\n");
  out("For queenside castling, enter O-O-O\n\n");
  out("To quit game, enter exit. Tamsin will then write the\n");
  out("current game into a file, \"chess.txt\", then exit\n");
}

void driver_command(const char* word, char* text) {
  if (std::strcmp(word, "exit") == 0 || std::strcmp(word, "quit") == 0) {
    archive_left_game();
    write_record_and_exit();
  }
  if (std::strcmp(word, "help") == 0) {
    print_help();
  } else if (std::strcmp(word, "new") == 0) {
    archive_left_game();
    throw RestartGame{};
  } else if (std::strcmp(word, "time") == 0) {
    set_engine_clock(read_int(from_index(text, 5)) / 100.0);
  } else if (std::strcmp(word, "easy") == 0 || std::strcmp(word, "hard") == 0) {
    set_pondering(word);
  }
}

ProtocolEntry uci_entry = nullptr;
ProtocolEntry xboard2_entry = nullptr;
HandOverEntry xboard1_entry = nullptr;

void pregame_handshake() {
  opponent_moved_first = false;
  engine_colour = BLACK;
  setup_position();
  show_game_start();
  char line[LINE_SIZE];
  static bool first_line = true;
  for (;;) {
    read_line_or_quit(line, sizeof line);
    if (first_line) {
      first_line = false;
      if (uci_entry != nullptr && std::strcmp(line, "uci") == 0) throw ExitProcess{uci_entry()};
    }
    if (console_word(line)) continue;
    if (xboard2_entry != nullptr && std::strncmp(line, "protover ", 9) == 0 && read_int(line + 9) >= 2)
      throw ExitProcess{xboard2_entry()};
    if (std::strncmp(line, "level", 5) == 0) {
      read_level(line);
    } else if (std::strncmp(line, "quit", 4) == 0) {
      throw ExitProcess{0};
    } else if (std::strncmp(line, "easy", 4) == 0 || std::strncmp(line, "hard", 4) == 0) {
      set_pondering(line);
    } else if (std::strncmp(line, "time", 4) == 0) {
      // The engine's clock, as during the game: the flag guard knows it
      // from the first move on.
      set_engine_clock(read_int(from_index(line, 5)) / 100.0);
    } else if (std::strncmp(line, "otim", 4) == 0) {
      // the opponent's clock is not used
    } else if (std::strcmp(line, "white") == 0) {
      engine_colour = BLACK;
      setup_position();
    } else if (std::strcmp(line, "black") == 0) {
      engine_colour = WHITE;
      setup_position();
    } else if (std::strcmp(line, "go") == 0) {
      engine_colour = engine_colour == WHITE ? BLACK : WHITE;
      setup_position();
      if (board_mode) out("You play Black, Tamsin plays White.\n");
      return;
    } else {
      build_piece_lists();
      list_replies();
      take_console_view(ConsoleView::Listed);
      record_position();
      read_console_line(line);
      if (is_listed_reply() && opponent_reply_legal(input_from, input_to)) {
        copy_move_text(opp_move_text[1], move_to_text(input_from, input_to));
        console_opponent_move(input_from, input_to);
        apply_opponent_move(input_from, input_to);
        opponent_moved_first = true;
        return;
      }
    }
  }
}

}  // namespace tamsin
