#include "console/game.h"

#include <csignal>
#include <cstdio>
#include <utility>

#include "book/book.h"
#include "book/learn.h"
#include "core/board.h"
#include "core/geometry.h"
#include "core/notation.h"
#include "core/position_history.h"
#include "console/bin_book.h"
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

// Starts a game; returns the front end the handshake hands the session to.
FrontEnd game_start(ConsoleSession& session) {
  out("Welcome to the chess playing program Tamsin\n");
  reset_game_state();
  session.game = ConsoleGame();
  input_unwatched_from_now();
  read_learning();
  init_distance_tables();
  init_capture_order();
  init_history_bonus();
  setup_position();
  init_attack_tables();
  convert_user_book();
  castle_rights = CASTLE_BOTH_SIDES;  // the user book's conversion plays moves
  const FrontEnd next = pregame_handshake(session);
  if (next != FrontEnd::Console) return next;
  compute_keys();
  allocate_time();
  return FrontEnd::Console;
}

// Plays the engine's chosen move (game loop step B).
void play_engine_move(ConsoleSession& session) {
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
  if (move_number > 400 && !session.board_mode) {
    out("1/2-1/2 {Draw by 50 moves rule}\n");
    throw RestartGame{};
  }
  if (repetition_count() > 2 && !session.board_mode) {
    out("1/2-1/2 {Draw by repetition}\n");
    throw RestartGame{};
  }
  if (dead_position() && !session.board_mode) {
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
  take_console_view(session, ConsoleView::EngineMoved);
}

// Reads and plays the opponent's move (game loop step E).
void read_opponent_move(ConsoleSession& session) {
  char line[LINE_SIZE];
  for (;;) {
    if (stop_search == STOP_TAKE_BACK) {
      take_back_pair(session);
      read_line_or_quit(line, sizeof line);
      if (is_take_back_word(line)) {
        stop_search = STOP_TAKE_BACK;
        continue;
      }
      stop_search = read_console_line_in_game(session, line) ? STOP_TAKE_BACK : STOP_NONE;
      continue;
    }
    if (is_listed_reply() && opponent_reply_legal(input_from, input_to)) {
      store_opp_move_text(move_number);
      console_opponent_move(session, input_from, input_to);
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
    const Prediction& pred = session.game.prediction;
    if (session.board_mode && line[0] == '\0' && pred.from != 0 && expected_reply_shown(session))
      std::snprintf(line, sizeof line, "%s", move_to_text(pred.from, pred.to));
    if (is_take_back_word(line)) {
      stop_search = STOP_TAKE_BACK;
      continue;
    }
    if (read_console_line_in_game(session, line)) stop_search = STOP_TAKE_BACK;
  }
}

// --board mode: the person's move ended the game, the engine to move. Waits
// in the ended game until the person takes their move back, which leaves the
// position after the engine's last move; false (nothing done) while the game
// goes on.
bool game_ended_by_persons_move(ConsoleSession& session) {
  if (!console_game_over(session)) return false;
  wait_in_ended_game(session);
  if (history_count < 1) throw RestartGame{};
  decode_position_key_text(position_history[history_count - 1]);
  --move_number;
  clear_opp_move_text(move_number);
  en_passant_square = 0;
  input_from = input_to = 0;
  stop_search = STOP_NONE;
  list_replies();
  take_console_view(session, ConsoleView::TakenBack);
  return true;
}

void game_loop(ConsoleSession& session) {
  Prediction& pred = session.game.prediction;
  // B is reached from A, or straight from C when the prediction came true.
  bool prediction_played = false;
  while (move_number < 512) {
    if (!prediction_played) ++move_number;
    if (game_ended_by_persons_move(session)) {
      prediction_played = false;
      read_opponent_move(session);
      continue;
    }
    if (!prediction_played) {
      out("g is %d\n", move_number);
      pondering = 0;
      think();
    }
    prediction_played = false;
    play_engine_move(session);
    if (session.board_mode && (move_number > 400 || console_game_over(session))) {
      // The engine's move ended the game: the person may take it back.
      if (!console_game_over(session)) end_game_unfinished(session);
      wait_in_ended_game(session);
      stop_search = STOP_TAKE_BACK;
      read_opponent_move(session);
      continue;
    }

    // C. Think on the opponent's time, in the position after the predicted
    // reply. No move has been read for this position yet.
    input_from = input_to = 0;
    pondering = 1;
    predict_reply(pred);
    show_expected_reply(session, pred.from, pred.to, pred.hint_from, pred.hint_to);
    const int predicted_to = pred.to, predicted_victim = pred.from != 0 ? pred.captured : EMPTY;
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
    take_back_prediction(pred);  // D
    read_opponent_move(session);  // E
  }
}

}  // namespace

void install_console_hooks(ConsoleSession& session) {
  install_console_poll(session);
  install_bin_book_probe();
}

namespace {

// The hooks that point into the session are taken down when it ends,
// however it ends: the output unfiltered, the generator's poll a no-op.
struct HookScope {
  ~HookScope() {
    set_output_filter(nullptr);
    poll_hook = no_poll;
  }
};

}  // namespace

ConsoleEnd run_console(ConsoleSession& session, int argc, char** argv) {
  for (int& v : null_move_made) v = 0;
  const int status = read_command_line(argc, argv, &session.board_mode);
  if (status != kKeepPlaying) return {FrontEnd::Console, status, {}};
  const HookScope hook_scope;
  if (session.board_mode) {
    start_board_mode(session);
    learning_file_quiet_when_missing = true;
  }
  init_zobrist();
  survive_closed_output();
  // A GUI of the old protocol interrupts its engine before "?" and before
  // commands while the engine may be thinking; the commands themselves say
  // what to do, so the signal is ignored; a person at the --board console
  // means to stop, which ends the input as the end of input does. A GUI that
  // ends its engine with "quit" and SIGTERM at once gets the record all the
  // same: the signal ends the input, and the end of input quits through the
  // same path as "quit".
  if (session.board_mode) end_input_on_interrupt();
  else std::signal(SIGINT, SIG_IGN);
  end_input_on_termination();
  install_console_hooks(session);
  for (;;) {
    try {
      const FrontEnd next = game_start(session);
      if (next != FrontEnd::Console) return {next, 0, {}};
      game_loop(session);
      return {FrontEnd::Console, 0, {}};
    } catch (const RestartGame&) {
      // "new" may come from inside a ponder search: the search path it left
      // is dropped by the game start's reset.
      continue;
    } catch (const ExitProcess& e) {
      return {FrontEnd::Console, e.status, {}};
    } catch (HandOver& h) {
      return {FrontEnd::Xboard1, 0, std::move(h.lines)};
    }
  }
}

}  // namespace tamsin
