#include "console/poll.h"

#include <cstdint>
#include <cstdio>

#include "engine/game_worker.h"
#include "core/notation.h"
#include "console/commands.h"
#include "console/console.h"
#include "console/predict.h"
#include "console/record.h"
#include "io/io.h"
#include "movegen/replies.h"
#include "search/ordering.h"
#include "search/search_state.h"
#include "search/think.h"

namespace tamsin {

int input_waiting() {
  if (pondering_enabled == 0) return 1;
  if (input_line_ready()) return 1;
  input_seen_empty();
  return 0;
}

namespace {

// The prediction came true: from here on the running search is the search
// for the engine's next move, on its own clock.
void prediction_confirmed() {
  ++move_number;
  pondering = 0;
  const int64_t seconds = (clock_ms() - clock_mark) / 1000;
  if (static_cast<double>(seconds) > time_target) {
    out("making move straight away..\n");
    if (pondering_enabled == 1) stop_search = STOP_NOW;
  }
  clock_mark = clock_ms();
  start_move_clock();
  node_count = 0;
  out("0 0 0 0 ?\n");
  elapsed = 0.0;
  pred_from = pv_from[1][1];
  pred_to = pv_to[1][1];
}

}  // namespace

void poll_input() {
  if (pondering == 0) {
    account_time();
    return;
  }
  if (input_waiting() == 0 || stop_search != STOP_NONE) return;
  char line[LINE_SIZE];
  // Lines are read (blocking) until one is a listed reply or a take-back word;
  // the parser executes the commands among them right here.
  for (;;) {
    read_line_or_quit(line, sizeof line);
    if (line[0] == '\0' && pred_from != 0 && expected_reply_shown()) {
      std::snprintf(line, sizeof line, "%s", move_to_text(pred_from, pred_to));
      out("You're playing %s? Ok..\n", line);
    }
    if (is_take_back_word(line)) {
      stop_search = STOP_TAKE_BACK;
      return;
    }
    if (read_console_line_in_game(line)) {
      // Resigned or drawn while the engine pondered: the take-back asked for
      // in the ended game is made once the search has ended.
      stop_search = STOP_TAKE_BACK;
      return;
    }
    if (is_listed_reply()) break;
  }
  // move_number is one above the engine's last move while pondering.
  store_opp_move_text(move_number - 1);
  if (input_from == pred_from && input_to == pred_to && opp_promo_piece == O_QUEEN) {
    console_opponent_move(pred_from, pred_to);
    prediction_confirmed();
    return;
  }
  // Another reply: the game loop takes the prediction back and plays it.
  stop_search = STOP_NOW;
}

}  // namespace tamsin
