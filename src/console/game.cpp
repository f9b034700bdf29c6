#include "console/game.h"

#include <csignal>
#include <cstdio>

#include "engine/game_worker.h"
#include "book/book.h"
#include "book/learn.h"
#include "core/board.h"
#include "core/geometry.h"
#include "core/notation.h"
#include "core/position_history.h"
#include "console/command_line.h"
#include "console/commands.h"
#include "console/console.h"
#include "console/game_end.h"
#include "console/hand_over.h"
#include "console/poll.h"
#include "console/predict.h"
#include "console/record.h"
#include "engine/reset.h"
#include "eval/eval.h"
#include "io/io.h"
#include "io/platform.h"
#include "movegen/generate.h"
#include "movegen/replies.h"
#include "search/make.h"
#include "search/ordering.h"
#include "search/search_state.h"
#include "search/think.h"
#include "search/tt.h"

namespace tamsin {

namespace {

void game_start() {
  out("Welcome to the chess playing program Tamsin\n");
  reset_game_state();
  input_unwatched_from_now();
  read_learning();
  init_history_bonus();
  setup_position();
  convert_user_book();
  castle_rights = CASTLE_BOTH_SIDES;  // the user book's conversion plays moves
  pregame_handshake();
  compute_keys();
  allocate_time();
}

// Plays the engine's chosen move (game loop step B).
void play_engine_move() {
  allocate_time();
  bool promotion = false;
  if (chosen_from > 128) {
    en_passant_square = 0;
    apply_move(chosen_from, chosen_to);
  } else {
    const int piece = board[chosen_from];
    en_passant_square = piece == E_PAWN && chosen_to - chosen_from == 20 ? chosen_from + 10 : 0;
    update_castle_rights(piece, chosen_from);
    out("CASTLE is %d\n", castle_rights);
    board[chosen_from] = EMPTY;
    board[chosen_to] = piece;
    if (piece == E_PAWN && chosen_to >= 91 && chosen_to <= 98) {
      board[chosen_to] = E_QUEEN;
      promotion = true;
    }
    if (chosen_from == 0) board[0] = OFF_BOARD;
  }
  if (chosen_from == 0) {
    out(in_check[1] ? "resign\n" : "1/2-1/2 {Stalemate}\n");
    throw RestartGame{};
  }
  char text[8];
  copy_move_text(text, move_to_text(chosen_from, chosen_to));
  out(promotion ? "move %sq\n" : "move %s\n", text);
  input_unwatched_from_now();
  // In --board mode the console judges the game's end by the rules once the
  // move is shown.
  if (move_number > 400 && !board_mode) {
    out("1/2-1/2 {Draw by 50 moves rule}\n");
    throw RestartGame{};
  }
  if (repetition_count() > 2 && !board_mode) {
    out("1/2-1/2 {Draw by repetition}\n");
    throw RestartGame{};
  }
  if (dead_position() && !board_mode) {
    out("1/2-1/2 {insufficient material}\n");
    throw RestartGame{};
  }
  build_piece_lists();
  out("Static eval is %d\n", evaluate(0, 0, 0, 0));
  if (move_number >= 0 && move_number < 512) copy_move_text(engine_move_text[move_number], text);
  write_learning();
  halve_history();
  record_position();
  compute_keys();
  list_replies();
  take_console_view(ConsoleView::EngineMoved);
}

// Reads and plays the opponent's move (game loop step E).
void read_opponent_move() {
  char line[LINE_SIZE];
  for (;;) {
    if (stop_search == STOP_TAKE_BACK) {
      take_back_pair();
      read_line_or_quit(line, sizeof line);
      if (is_take_back_word(line)) {
        stop_search = STOP_TAKE_BACK;
        continue;
      }
      stop_search = read_console_line_in_game(line) ? STOP_TAKE_BACK : STOP_NONE;
      continue;
    }
    if (is_listed_reply() && opponent_reply_legal(input_from, input_to)) {
      store_opp_move_text(move_number);
      console_opponent_move(input_from, input_to);
      apply_opponent_move(input_from, input_to);
      write_learning();
      halve_history();
      compute_keys();
      return;
    }
    // No reply played yet: a text the poll stored while pondering for a reply
    // the legality test refused leaves the record.
    clear_opp_move_text(move_number);
    read_line_or_quit(line, sizeof line);
    // The search on the opponent's time may have ended (a depth limit) before
    // Enter came: in --board mode Enter still plays the move it showed.
    if (board_mode && line[0] == '\0' && pred_from != 0 && expected_reply_shown())
      std::snprintf(line, sizeof line, "%s", move_to_text(pred_from, pred_to));
    if (is_take_back_word(line)) {
      stop_search = STOP_TAKE_BACK;
      continue;
    }
    if (read_console_line_in_game(line)) stop_search = STOP_TAKE_BACK;
  }
}

// --board mode: the person's move ended the game, the engine to move. Waits
// in the ended game until the person takes their move back, which leaves the
// position after the engine's last move; false (nothing done) while the game
// goes on.
bool game_ended_by_persons_move() {
  if (!console_game_over()) return false;
  wait_in_ended_game();
  if (history_count < 1) throw RestartGame{};
  decode_position_key_text(position_history[history_count - 1]);
  --move_number;
  clear_opp_move_text(move_number);
  en_passant_square = 0;
  input_from = input_to = 0;
  stop_search = STOP_NONE;
  list_replies();
  take_console_view(ConsoleView::TakenBack);
  return true;
}

void game_loop() {
  // B is reached from A, or straight from C when the prediction came true.
  bool prediction_played = false;
  while (move_number < 512) {
    if (!prediction_played) ++move_number;
    if (game_ended_by_persons_move()) {
      prediction_played = false;
      read_opponent_move();
      continue;
    }
    if (!prediction_played) {
      out("g is %d\n", move_number);
      pondering = 0;
      think();
    }
    prediction_played = false;
    play_engine_move();
    if (board_mode && (move_number > 400 || console_game_over())) {
      // The engine's move ended the game: the person may take it back.
      if (!console_game_over()) end_game_unfinished();
      wait_in_ended_game();
      stop_search = STOP_TAKE_BACK;
      read_opponent_move();
      continue;
    }

    // C. Think on the opponent's time, in the position after the predicted
    // reply. No move has been read for this position yet.
    input_from = input_to = 0;
    pondering = 1;
    predict_reply();
    show_expected_reply(pred_from, pred_to, hint_from, hint_to);
    const int predicted_to = pred_to, predicted_victim = pred_from != 0 ? pred_captured : EMPTY;
    ++move_number;
    think();
    --move_number;
    if (pondering == 0) {
      // The polling confirmed the prediction, which stays on the board as the
      // opponent's move, and raised move_number: the search just ended was the
      // search for the engine's next move.
      opponent_capture_rights(predicted_to, predicted_victim);
      en_passant_square = 0;  // a prediction is never an en-passant capture
      prediction_played = true;
      continue;
    }
    take_back_prediction();  // D
    read_opponent_move();    // E
  }
}

}  // namespace

void reset_driver_state() {
  pred_from = pred_to = 0;
  opponent_moved_first = false;
}

void install_driver_hooks() {
  command_handler = driver_command;
  game_worker.hooks.poll = poll_input;
  front_end_reset = reset_driver_state;
}

int engine_main(int argc, char** argv) {
  for (int& v : null_move_made) v = 0;
  const int status = read_command_line(argc, argv);
  if (status != kKeepPlaying) return status;
  if (board_mode) {
    start_board_mode();
    learning_file_quiet_when_missing = true;
  }
  survive_closed_output();
  // A GUI of the old protocol interrupts its engine before "?" and before
  // commands while the engine may be thinking; the commands themselves say
  // what to do, so the signal is ignored; a person at the --board console
  // means to stop, which ends the input as the end of input does. A GUI that
  // ends its engine with "quit" and SIGTERM at once gets the record all the
  // same: the signal ends the input, and the end of input quits through the
  // same path as "quit".
  if (board_mode) end_input_on_interrupt();
  else std::signal(SIGINT, SIG_IGN);
  end_input_on_termination();
  install_driver_hooks();
  for (;;) {
    try {
      game_start();
      game_loop();
      return 0;
    } catch (const RestartGame&) {
      // "new" may come from inside a ponder search: the search path it left
      // is dropped by the game start's reset.
      continue;
    } catch (const ExitProcess& e) {
      return e.status;
    } catch (const HandOver& h) {
      return xboard1_entry != nullptr ? xboard1_entry(h.lines) : 0;
    }
  }
}

}  // namespace tamsin
