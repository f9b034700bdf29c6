#include "driver/game.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "book/book.h"
#include "book/learn.h"
#include "core/board.h"
#include "core/geometry.h"
#include "core/notation.h"
#include "driver/game_end.h"
#include "driver/io.h"
#include "driver/predict.h"
#include "eval/eval.h"
#include "movegen/attack.h"
#include "movegen/movelist.h"
#include "search/make.h"
#include "search/ordering.h"
#include "search/search_state.h"
#include "search/think.h"
#include "search/tt.h"
#include "xboard/xboard.h"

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

void copy_move_text(char* dst, const char* src) {
  std::snprintf(dst, 8, "%s", src);
}

}  // namespace

// A position no sequence of legal moves can win for either side: bare kings,
// king and one minor piece against a bare king, or one bishop each on squares
// of the same colour.
bool dead_position() {
  int engine_minor = 0, opp_minor = 0, other = 0;
  int engine_bishop_colour = -1, opp_bishop_colour = -1;
  for (int s = 21; s <= 98; ++s) {
    const int c = board[s];
    const int colour = (s / 10 + s % 10) & 1;
    switch (c) {
      case E_KNIGHT: ++engine_minor; engine_bishop_colour = -2; break;
      case O_KNIGHT: ++opp_minor; opp_bishop_colour = -2; break;
      case E_BISHOP: ++engine_minor; if (engine_bishop_colour == -1) engine_bishop_colour = colour; break;
      case O_BISHOP: ++opp_minor; if (opp_bishop_colour == -1) opp_bishop_colour = colour; break;
      case E_ROOK: case E_QUEEN: case E_PAWN: case O_ROOK: case O_QUEEN: case O_PAWN: ++other; break;
      default: break;
    }
  }
  if (other > 0) return false;
  if (engine_minor + opp_minor <= 1) return true;
  return engine_minor == 1 && opp_minor == 1 && engine_bishop_colour >= 0 &&
         engine_bishop_colour == opp_bishop_colour;
}

namespace {

// Set when the opponent's first move was read in the pre-game handshake, so
// the position before the engine's first move (the opponent to move) is in
// the position history.
bool opponent_moved_first = false;

// An opponent pawn stepping onto the square the engine's pawn has just passed
// over takes that pawn.
void take_en_passant_victim(int from, int to) {
  if (en_passant_square != 0 && to == en_passant_square && board[from] == O_PAWN && board[to + 10] == E_PAWN)
    board[to + 10] = EMPTY;
}

}  // namespace

int opp_text_index_after_engine_move(int n) { return engine_colour == WHITE ? n : n + 1; }

void apply_opponent_move(int from, int to) {
  opponent_move_rights(to);
  take_en_passant_victim(from, to);
  en_passant_square = 0;
  apply_move(from, to);
}

bool opponent_reply_legal(int from, int to) {
  int32_t saved[BOARD_CELLS];
  std::memcpy(saved, board, sizeof board);
  const bool castle = from >= 1 && from <= 4;
  const int home = from == 1 || from == 2 ? 95 : 94;
  build_piece_lists();
  attacker_hint[ply] = 0;
  bool legal = !castle || !engine_attacks_square(home);
  if (legal) {
    take_en_passant_victim(from, to);
    apply_move(from, to);
    build_piece_lists();
    int king = 0;
    for (int s = 21; s <= 98 && king == 0; ++s)
      if (board[s] == O_KING) king = s;
    // The castling rook stands on the square the king passed.
    if (king != 0 && engine_attacks_square(king)) legal = false;
    if (castle && king != 0 && engine_attacks_square((home + king) / 2)) legal = false;
    std::memcpy(board, saved, sizeof board);
    build_piece_lists();
  }
  return legal;
}

void store_opp_move_text(int engine_move) {
  const int index = opp_text_index_after_engine_move(engine_move);
  if (index >= 1 && index < 512) copy_move_text(opp_move_text[index], move_to_text(input_from, input_to));
}

void take_back_pair() {
  // The entry before the last must be a position with the opponent to move:
  // after an earlier engine move, or the start position when the opponent
  // moved first. Entries the handshake added for other lines do not count.
  const int first_undoable = opponent_moved_first ? 1 : 2;
  if (history_count < 2 || move_number < first_undoable) {
    out("couldn't undo a move - at start of game\n");
    return;
  }
  --history_count;
  decode_position_key_text(position_history[history_count - 1]);
  --move_number;
  // The two moves taken back leave the record.
  if (move_number + 1 < 512) engine_move_text[move_number + 1][0] = '\0';
  const int opp_index = opp_text_index_after_engine_move(move_number);
  if (opp_index >= 1 && opp_index < 512) opp_move_text[opp_index][0] = '\0';
  en_passant_square = 0;  // the position after the earlier move is all the history keeps
  list_replies();
}

namespace {

void game_start() {
  out("Welcome to the chess playing program Tamsin\n");
  move_number = 0;
  en_passant_square = 0;
  book_tries = 2;
  castle_rights = 3;
  clear_history();
  for (auto& t : engine_move_text) t[0] = '\0';
  for (auto& t : opp_move_text) t[0] = '\0';
  read_learning();
  tt_clear();
  clear_history_table();
  init_distance_tables();
  init_capture_order();
  init_history_bonus();
  setup_position();
  init_attack_tables();
  convert_user_book();
  castle_rights = 3;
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
  if (move_number > 400) {
    out("1/2-1/2 {Draw by 50 moves rule}\n");
    throw RestartGame{};
  }
  if (repetition_count() > 2) {
    out("1/2-1/2 {Draw by repetition}\n");
    throw RestartGame{};
  }
  if (dead_position()) {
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
}

// Reads and plays the opponent's move (game loop step E).
void read_opponent_move() {
  char line[LINE_SIZE];
  for (;;) {
    if (stop_search == 2) {
      take_back_pair();
      read_line_or_quit(line, sizeof line);
      if (is_take_back_word(line)) {
        stop_search = 2;
        continue;
      }
      parse_move(line, &input_from, &input_to);
      stop_search = 0;
      continue;
    }
    if (is_listed_reply() && opponent_reply_legal(input_from, input_to)) {
      store_opp_move_text(move_number);
      apply_opponent_move(input_from, input_to);
      write_learning();
      halve_history();
      compute_keys();
      return;
    }
    read_line_or_quit(line, sizeof line);
    if (is_take_back_word(line)) stop_search = 2;
    else parse_move(line, &input_from, &input_to);
  }
}

void game_loop() {
  // B is reached from A, or straight from C when the prediction came true.
  bool prediction_played = false;
  while (move_number < 512) {
    if (!prediction_played) {
      ++move_number;
      out("g is %d\n", move_number);
      pondering = 0;
      think();
    }
    prediction_played = false;
    play_engine_move();

    // C. Think on the opponent's time, in the position after the predicted
    // reply. No move has been read for this position yet.
    input_from = input_to = 0;
    pondering = 1;
    predict_reply();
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

void read_line_or_quit(char* buf, int size) {
  if (!read_input_line(buf, size)) std::snprintf(buf, static_cast<size_t>(size), "quit");
}

bool is_take_back_word(const char* line) {
  return std::strcmp(line, "undo") == 0 || std::strcmp(line, "UNDO") == 0 || std::strcmp(line, "remove") == 0 ||
         std::strcmp(line, "REMOVE") == 0;
}

void update_castle_rights(int piece, int from) {
  if (piece == E_KING) {
    castle_rights = 0;
  } else if (castle_rights != 0 && piece == E_ROOK && (from == 28 || from == 21)) {
    const bool king_side_corner = engine_colour == WHITE ? from == 28 : from == 21;
    castle_rights &= king_side_corner ? ~1 : ~2;
  }
}

void opponent_capture_rights(int to, int victim) {
  // A capture of the rook on its corner ends that rook's castling right, so a
  // later rook on the corner cannot castle.
  if ((to == 21 || to == 28) && victim == E_ROOK) update_castle_rights(E_ROOK, to);
}

// Called before the move is applied.
void opponent_move_rights(int to) { opponent_capture_rights(to, board[to]); }

void read_level(const char* line) {
  const char* first = from_index(line, 6);
  moves_per_control = read_int(first);
  const char* second = after_next_space(first);
  minutes_per_control = read_int(second);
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
  if (std::strcmp(word, "exit") == 0 || std::strcmp(word, "quit") == 0) write_record_and_exit();
  if (std::strcmp(word, "help") == 0) {
    print_help();
  } else if (std::strcmp(word, "new") == 0) {
    throw RestartGame{};
  } else if (std::strcmp(word, "time") == 0) {
    time_left = read_int(from_index(text, 5)) / 100.0;
    allocate_time();
  } else if (std::strcmp(word, "easy") == 0) {
    pondering_enabled = 0;
  } else if (std::strcmp(word, "hard") == 0) {
    pondering_enabled = 1;
  }
}

void pregame_handshake() {
  opponent_moved_first = false;
  engine_colour = BLACK;
  setup_position();
  char line[LINE_SIZE];
  for (;;) {
    read_line_or_quit(line, sizeof line);
    if (std::strncmp(line, "level", 5) == 0) {
      read_level(line);
    } else if (std::strncmp(line, "quit", 4) == 0) {
      throw ExitProcess{0};
    } else if (std::strncmp(line, "easy", 4) == 0) {
      pondering_enabled = 0;
    } else if (std::strncmp(line, "hard", 4) == 0) {
      pondering_enabled = 1;
    } else if (std::strncmp(line, "time", 4) == 0 || std::strncmp(line, "otim", 4) == 0) {
      // the clock is set by "level" before the game and by "time" during it
    } else if (std::strcmp(line, "white") == 0) {
      engine_colour = BLACK;
      setup_position();
    } else if (std::strcmp(line, "black") == 0) {
      engine_colour = WHITE;
      setup_position();
    } else if (std::strcmp(line, "go") == 0) {
      engine_colour = engine_colour == WHITE ? BLACK : WHITE;
      setup_position();
      return;
    } else if (std::strncmp(line, "protover ", 9) == 0 && read_int(line + 9) >= 2) {
      throw ExitProcess{xboard::run_protocol2()};
    } else {
      build_piece_lists();
      list_replies();
      record_position();
      parse_move(line, &input_from, &input_to);
      if (is_listed_reply() && opponent_reply_legal(input_from, input_to)) {
        copy_move_text(opp_move_text[1], move_to_text(input_from, input_to));
        apply_opponent_move(input_from, input_to);
        opponent_moved_first = true;
        return;
      }
    }
  }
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
  char tmp[512];
  std::snprintf(tmp, sizeof tmp, "%s.tmp%d", path, static_cast<int>(::getpid()));
  FILE* f = std::fopen(tmp, "w");
  if (!f) return false;
  const bool white = engine_colour == WHITE;
  bool ok = std::fprintf(f, "[Event \"\"]\n[Site  \"\"]\n[Date \"\"]\n") > 0;
  if (white) ok = ok && std::fprintf(f, "[White \"Tamsin v%s\"]\n[Black \"\"]\n", kVersionText) > 0;
  else ok = ok && std::fprintf(f, "[White \"\"]\n[Black \"Tamsin v%s\"]\n", kVersionText) > 0;
  ok = ok && std::fprintf(f, "[Result \"\"]\n") > 0;
  const int last = record_last_line();
  for (int n = 1; ok && n <= last; ++n) {
    const char* w = white ? engine_move_text[n] : opp_move_text[n];
    const char* b = white ? opp_move_text[n] : engine_move_text[n];
    ok = std::fprintf(f, "%d. %.8s %.8s\n", n, w, b) > 0;
  }
  ok = (std::fflush(f) == 0) && ok;
  ok = (::fsync(::fileno(f)) == 0) && ok;
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || std::rename(tmp, path) != 0) {
    std::remove(tmp);
    return false;
  }
  return true;
}

void write_record_and_exit() {
  if (!write_record("chess.txt")) {
    err("Couldn't open file \"chess.txt\" for writing!\n");
    throw ExitProcess{1};
  }
  throw ExitProcess{0};
}

int engine_main(int argc, char** argv) {
  for (int& v : null_move_made) v = 0;
  if (argc > 1 && argv[1][0] == '-') return 0;
  init_zobrist();
  std::signal(SIGPIPE, SIG_IGN);
  command_handler = driver_command;
  for (;;) {
    try {
      game_start();
      game_loop();
      return 0;
    } catch (const RestartGame&) {
      // "new" may come from inside a ponder search: the search path it left
      // is dropped here (the game start sets up everything else).
      ply = 1;
      stop_search = 0;
      pondering = 0;
#if TAMSIN_DEBUG_CHECKS
      debug_promoted_pawns = Key{};
#endif
      continue;
    } catch (const ExitProcess& e) {
      return e.status;
    }
  }
}

}  // namespace tamsin
