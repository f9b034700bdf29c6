// The engine's input path on arbitrary bytes: the line reader, the pre-game
// handshake (level, time, colour words, the first move), then line after line
// through the console's reading (the move parser and the command words, then
// the word "board" and algebraic moves, with --board mode's explanations when
// the first byte is odd), with every listed and legal reply played on the board. The engine does not think here: after each
// accepted reply the next line is read for the same side again.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>

#include "core/board.h"
#include "core/notation.h"
#include "movegen/replies.h"
#include "console/command_line.h"
#include "console/commands.h"
#include "console/console.h"
#include "console/game.h"
#include "console/hand_over.h"
#include "engine/reset.h"
#include "console/game_end.h"
#include "console/record.h"
#include "core/position_history.h"
#include "io/io.h"
#include "fuzz_common.h"
#include "search/think.h"

using namespace tamsin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::init_once();
  static const int sink = ::open("/dev/null", O_WRONLY);
  const int fd = fuzzing::fd_with(data, size);
  set_io_fds(fd, sink, sink);
  // The clock state of a fresh process, so that every input stands alone.
  moves_per_control = 60;
  minutes_per_control = 5;
  increment_mode = 1;
  time_increment = 0;
  time_left = 0;
  reset_game_state();
  ConsoleSession session;
  session.board_mode = size > 0 && (data[0] & 1) != 0;
  try {
    // A line that hands the session to another front end ends the input.
    if (pregame_handshake(session) != FrontEnd::Console) throw ExitProcess{0};
    compute_keys();
    allocate_time();
    char line[LINE_SIZE];
    for (int turns = 0; turns < 100000; ++turns) {
      build_piece_lists();
      list_replies();
      take_console_view(session, ConsoleView::Listed);
      read_line_or_quit(line, sizeof line);
      if (is_take_back_word(line)) {
        take_back_pair(session);
        continue;
      }
      read_console_line(session, line);
      if (is_listed_reply() && opponent_reply_legal(input_from, input_to)) {
        console_opponent_move(session, input_from, input_to);
        apply_opponent_move(input_from, input_to);
        record_position();
        if (repetition_count() > 2 || dead_position()) break;
        move_number = move_number < 400 ? move_number + 1 : 400;
      }
    }
  } catch (const RestartGame&) {
  } catch (const ExitProcess&) {
  } catch (const HandOver&) {
    // "force": the rest of the input belongs to the protocol session (fuzz_xboard).
  }
  set_io_fds(0, 1, 2);
  ::close(fd);
  return 0;
}
