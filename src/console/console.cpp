#include "console/console.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "engine/game_worker.h"
#include "book/book.h"
#include "core/board.h"
#include "core/fen.h"
#include "core/notation.h"
#include "console/board_diagram.h"
#include "console/command_line.h"
#include "console/commands.h"
#include "console/hand_over.h"
#include "console/move_input.h"
#include "console/played_game.h"
#include "console/record.h"
#include "io/io.h"
#include "movegen/replies.h"
#include "rules/chess.h"
#include "search/clock.h"
#include "search/think.h"

namespace tamsin {

namespace {

rules::Position view;
bool view_known = false;
std::string last_move;  // "1. e4" style, or the record's coordinate text

// What the console knows of the game beside the engine's board: every move
// since the start as the rules see it (`played_known` false once a move
// could not be followed), how it ended, the game's length when it was last
// appended to the archive, the reply Enter alone plays once shown and the
// hint (each with the game's length it is for), and the score of the search
// behind the engine's last move (Tamsin's view). A new game resets it.
struct ConsoleGame {
  PlayedGame played;
  bool played_known = false;
  GameOutcome ended;
  size_t archived_at = SIZE_MAX;
  bool expected_shown = false;
  size_t expected_at = 0;
  rules::Move expected_move;
  bool hint_known = false;
  size_t hint_at = 0;
  rules::Move hint_move;
  int32_t move_score = 0;
  bool move_score_known = false;
};
// The process's one console.
ConsoleGame game;
constexpr const char* kArchiveFile = "games.pgn";

bool flipped = false;  // "flip" turns the board from the person's side, for the session

// The score of the deepest iteration printed for the engine's current
// search, kept by --board mode's output filter; `score_known` is false for
// a book move and before the first iteration.
int32_t reported_score = 0;
bool score_known = false;

// The engine square (or castling code) text as a move of the console's
// position: the promotion letter comes from the parser's promotion piece.
bool as_rules_move(int from, int to, rules::Move* move) {
  std::string text = move_to_text(from, to);
  if (text.size() == 4) {
    const int sq = rules::parse_square(text.substr(0, 2)), target = rules::parse_square(text.substr(2, 2));
    const bool promotes = sq >= 0 && target >= 0 && rules::kind_of(view.sq[sq]) == rules::PAWN &&
                          (rules::rank_of(target) == 0 || rules::rank_of(target) == 7);
    if (promotes) {
      switch (opp_promo_piece) {
        case O_ROOK: text += 'r'; break;
        case O_BISHOP: text += 'b'; break;
        case O_KNIGHT: text += 'n'; break;
        default: text += 'q'; break;
      }
    }
  }
  return rules::parse_uci_move(view, text, move);
}

// The last move of the game record, in coordinates, or "" before any move.
std::string record_last_move() {
  const int line = record_last_line();
  if (line < 1) return "";
  const bool white = engine_colour == WHITE;
  const char* w = white ? engine_move_text[line] : opp_move_text[line];
  const char* b = white ? opp_move_text[line] : engine_move_text[line];
  return b[0] != '\0' ? std::to_string(line) + "... " + b : std::to_string(line) + ". " + w;
}

// The engine's board as the rules see it, the opponent to move.
bool board_as_position(rules::Position* pos) {
  std::string error;
  if (!rules::parse_fen(position_to_fen(0), pos, &error)) return false;
  const int ep = en_passant_square;
  if (ep >= 41 && ep <= 48 && board[ep] == EMPTY && board[ep + 10] == E_PAWN) {
    const int real = engine_colour == WHITE ? ep : 119 - ep;
    pos->ep = rules::square_of(real % 10 - 1, real / 10 - 2);
  }
  pos->fullmove = engine_colour == WHITE ? move_number : move_number + 1;
  if (pos->fullmove < 1) pos->fullmove = 1;
  return true;
}

// The move of `before` that leads to the placement and side of `after`.
bool move_between(const rules::Position& before, const rules::Position& after, rules::Move* found) {
  rules::Move moves[rules::MAX_MOVES];
  const int n = rules::legal_moves(before, moves);
  for (int i = 0; i < n; ++i) {
    rules::Position next = before;
    rules::make_move(next, moves[i]);
    if (next.side == after.side && std::memcmp(next.sq, after.sq, sizeof next.sq) == 0) {
      *found = moves[i];
      return true;
    }
  }
  return false;
}

// The person's colour as the rules number it (0 white, 1 black).
int person_side() { return engine_colour == WHITE ? 1 : 0; }

void show_board() {
  if (!view_known) return;
  const bool black_below = (person_side() == 1) != flipped;
  out("%s", board_diagram(view, terminal_shows_symbols(), last_move, black_below).c_str());
}

// The plies the game record holds.
size_t record_plies() {
  size_t plies = 0;
  for (int n = 1; n <= record_last_line(); ++n)
    plies += (engine_move_text[n][0] != '\0') + (opp_move_text[n][0] != '\0');
  return plies;
}

std::string score_text() {
  if (!score_known) return last_book_move == move_number ? "book move" : "no score";
  if (reported_score > 8000) return "score: Tamsin mates soon";
  if (reported_score < -8000) return "score: Tamsin is mated soon";
  char s[32];
  std::snprintf(s, sizeof s, "score %+.2f for Tamsin", reported_score / 100.0);
  return s;
}

// Thinking lines: "depth score centiseconds nodes pv". The line a confirmed
// prediction prints, "0 0 0 0 ?", carries no score.
bool is_thinking_line(const char* text, int32_t* score, bool* scored) {
  const char* p = text;
  long fields[4];
  for (long& field : fields) {
    char* end = nullptr;
    field = std::strtol(p, &end, 10);
    if (end == p || *end != ' ') return false;
    p = end + 1;
  }
  *score = static_cast<int32_t>(fields[1]);
  *scored = *p != '?';
  return true;
}

// What --board mode keeps of the engine's output: its moves, result lines,
// answers to commands and the console's own lines; not the progress of its
// searches and its other remarks.
bool board_mode_keeps(const char* text) {
  static constexpr const char* kChatter[] = {
      "g is ", "CASTLE is ", "Static eval is ", "Assumed ", "\nPlease enter your move", "You're playing ",
      "making move straight away", "Only one move..", "Erk! Max search depth",
  };
  // Every search starts with its count of legal moves.
  if (std::strncmp(text, "no of legal moves after filter", 30) == 0) {
    score_known = false;
    return false;
  }
  int32_t score = 0;
  bool scored = false;
  if (is_thinking_line(text, &score, &scored)) {
    if (scored) reported_score = score, score_known = true;
    return false;
  }
  for (const char* chatter : kChatter)
    if (std::strncmp(text, chatter, std::strlen(chatter)) == 0) return false;
  return true;
}

// The text with control characters (a terminal's escape sequences) shown as '?'.
std::string printable(const char* text) {
  std::string s(text);
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return s;
}

// Lines the engine acts on without a move: the parser's command words and
// the take-back words (compared as the parser does, by their first letters).
bool is_engine_word(std::string_view text) {
  static constexpr const char* kWords[] = {"exit", "quit", "help", "new", "time", "easy", "hard", "undo", "remove"};
  for (const char* word : kWords)
    if (text.substr(0, std::strlen(word)) == word) return true;
  return false;
}

}  // namespace

void take_console_view(ConsoleView how) {
  rules::Position now;
  if (!board_as_position(&now)) {
    view_known = game.played_known = false;
    return;
  }
  game.expected_shown = false;
  // After the engine's move the console's position follows that move, which
  // keeps the counters, the castling rights and the en-passant square as the
  // rules have them; otherwise it is read from the board afresh.
  // The engine's first move as white is made from the initial position,
  // which no reply list was built for.
  if (how == ConsoleView::EngineMoved && engine_colour == WHITE && move_number == 1) {
    view = rules::start_position();
    view_known = true;
    game.played.restart(view);
    game.played_known = true;
  }
  rules::Move move;
  if (how == ConsoleView::EngineMoved && view_known && move_between(view, now, &move)) {
    last_move = numbered_move(view, move);
    rules::make_move(view, move);
    if (game.played_known) game.played.play(move);
    game.move_score = reported_score;
    game.move_score_known = score_known;
  } else if (how == ConsoleView::TakenBack && game.played_known &&
             (game.played.keep_first(record_plies()), game.played.current().side == now.side) &&
             std::memcmp(game.played.current().sq, now.sq, sizeof now.sq) == 0) {
    // A take-back returns to a position of the game, counters and all.
    view = game.played.current();
    last_move = game.played.numbered_last_move();
  } else {
    last_move = record_last_move();
    view = now;
    game.played_known = how == ConsoleView::Listed;
    if (game.played_known) game.played.restart(now);
  }
  view_known = true;
  if (how == ConsoleView::TakenBack) {
    // What the engine judged and expected belongs to a position no longer game.played.
    game.ended = {};
    game.move_score_known = game.hint_known = false;
  }
  if (!board_mode || how == ConsoleView::Listed) return;
  if (how == ConsoleView::EngineMoved) {
    // A mating move needs no score (the search may have scored another line).
    const std::string how_good = rules::status(view) == rules::Status::Checkmate ? "checkmate" : score_text();
    out("Tamsin plays %s, %s\n", last_move.c_str(), how_good.c_str());
  }
  show_board();
}

void console_opponent_move(int from, int to) {
  rules::Move move;
  game.expected_shown = false;
  if (!view_known || !as_rules_move(from, to, &move)) {
    view_known = game.played_known = false;
    return;
  }
  last_move = numbered_move(view, move);
  rules::make_move(view, move);
  if (game.played_known) game.played.play(move);
  if (board_mode) show_board();
}

void read_console_line(char* line) {
  // The protocol-1 GUI's "force" (a word the old subset has no meaning for)
  // hands the game to the protocol session, which knows force mode and the
  // one-ply "undo" that follows it.
  if (!board_mode && hands_over(line)) throw HandOver{game_as_command_lines()};
  char original[LINE_SIZE];
  std::snprintf(original, sizeof original, "%s", line);
  if (console_word(original)) {
    input_from = input_to = 0;
    return;
  }
  parse_move(line, &input_from, &input_to);
  const bool listed = is_listed_reply() != 0;
  if (listed && !board_mode) return;

  const std::string_view text = trimmed(original);
  if (!listed && text == "board") {
    show_board();
    return;
  }
  if (!view_known) return;
  rules::Move move;
  std::string why;
  const PersonMove reading =
      board_mode ? read_typed_move(view, text, &move, &why) : read_person_move(view, text, &move, &why);
  switch (reading) {
    case PersonMove::Accepted:
      if (!listed || board_mode) {
        char coordinates[8];
        std::snprintf(coordinates, sizeof coordinates, "%s", rules::move_to_uci(move).c_str());
        parse_move(coordinates, &input_from, &input_to);
      }
      break;
    case PersonMove::Illegal:
    case PersonMove::Ambiguous:
      if (!board_mode) break;
      out("%s\n", why.c_str());
      // The engine's own test lets through a castling whose king and rook
      // stand on their squares again after moving; a person is told the move
      // is illegal, so it is refused here too and the engine waits.
      if (listed) input_from = input_to = 0;
      break;
    case PersonMove::NotAMove:
      // In --board mode the engine's own reader does not get to take a
      // coordinate move out of a longer text ("e4e5e").
      if (board_mode && listed) input_from = input_to = 0;
      if (board_mode && !text.empty() && !is_engine_word(text))
        out("Not a move: %.40s (moves are written e2e4, Nf3, O-O or e8=Q; \"help\" for more)\n",
            printable(original).c_str());
      break;
  }
}

// --board mode's own words and the game's end.

namespace {

constexpr int kLevelScore = 25;  // centipawns: a score this small or below is level or worse for Tamsin

// "5:00" or "1:02:03" for a clock in seconds (negative clocks show as 0:00).
std::string clock_text(double seconds) {
  const long total = seconds > 0 && seconds < 1e9 ? static_cast<long>(seconds) : 0;
  char s[48];
  if (total >= 3600) std::snprintf(s, sizeof s, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  else std::snprintf(s, sizeof s, "%ld:%02ld", total / 60, total % 60);
  return s;
}

std::string time_control_text() {
  if (clock_given == 0)
    return "no clock set: Tamsin moves almost at once (\"level 40 5 0\" gives 40 moves in 5 minutes)";
  std::string s;
  if (increment_mode == 1) {
    s = std::to_string(minutes_per_control) + " minutes for the game";
    if (time_increment != 0)
      s += " plus " + std::to_string(time_increment) + (time_increment == 1 ? " second a move" : " seconds a move");
  } else {
    s = std::to_string(moves_per_control) + " moves in " + std::to_string(minutes_per_control) + " minutes";
  }
  return s + "; Tamsin's clock " + clock_text(time_left);
}

std::string depth_text() {
  if (think_depth_cap >= 50) return "Depth: no limit, the clock decides";
  return "Depth: Tamsin searches at most " + std::to_string(think_depth_cap - 1) + " plies a move";
}

// The first word of a line and the rest after its blanks.
std::string_view first_word(std::string_view text, std::string_view* rest) {
  const size_t end = text.find_first_of(" \t");
  *rest = end == std::string_view::npos ? std::string_view() : trimmed(text.substr(end));
  return text.substr(0, end);
}

// A whole number from 1 to `most`, or 0.
int small_number(std::string_view text, int most) {
  if (text.empty() || text.size() > 4) return 0;
  int n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n <= most ? n : 0;
}

std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char s[16] = "????.??.??";
#ifdef _WIN32
  if (localtime_s(&local, &now) == 0) std::strftime(s, sizeof s, "%Y.%m.%d", &local);
#else
  if (localtime_r(&now, &local) != nullptr) std::strftime(s, sizeof s, "%Y.%m.%d", &local);
#endif
  return s;
}

std::string person_name() {
  for (const char* name : {"USER", "USERNAME", "LOGNAME"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return "Player";
}

void archive(const GameOutcome& outcome) {
  if (!game.played_known || game.played.plies() == 0 || game.archived_at == game.played.plies()) return;
  PgnTags tags;
  tags.date = today();
  const std::string tamsin = std::string("Tamsin ") + kVersionText;
  tags.white = person_side() == 0 ? person_name() : tamsin;
  tags.black = person_side() == 0 ? tamsin : person_name();
  std::string error;
  if (append_to_file(kArchiveFile, game.played.pgn(tags, outcome), &error)) game.archived_at = game.played.plies();
  else err("Couldn't add the game to %s: %s\n", kArchiveFile, error.c_str());
}

// "Tamsin wins 0-1", "you win 1-0", "drawn, 1/2-1/2".
std::string result_words(const GameOutcome& outcome) {
  const std::string result = outcome.result;
  if (result == "1/2-1/2" || result == "*") return (result == "*" ? "no result, " : "drawn, ") + result;
  const int winner = result == "1-0" ? 0 : 1;
  return (winner == person_side() ? "you win " : "Tamsin wins ") + result;
}

void end_game(const GameOutcome& outcome) {
  game.ended = outcome;
  const char* reason = outcome.end == GameEnd::Resigned ? "You resign" : end_reason(outcome.end);
  out("%s: %s\n", reason, result_words(outcome).c_str());
  // With the person to move, the take-back is of their move and Tamsin's.
  out(view.side == person_side()
          ? "The game is over: \"new\" starts another, \"undo\" takes back your last move and Tamsin's, \"exit\" "
            "ends.\n"
          : "The game is over: \"new\" starts another, \"undo\" takes back your last move, \"exit\" ends.\n");
  archive(outcome);
}

bool game_started() { return game.played_known && game.played.plies() > 0; }

void offer_draw() {
  if (!game_started()) {
    out("The game has not started: type your move, or \"go\" to let Tamsin play White\n");
  } else if (game.move_score_known && game.move_score <= kLevelScore) {
    out("Tamsin accepts the draw\n");
    end_game({GameEnd::DrawAgreed, "1/2-1/2"});
  } else {
    out("Tamsin declines the draw and plays on\n");
  }
}

void give_hint() {
  if (game.hint_known && game.hint_at == game.played.plies() && rules::is_legal(view, game.hint_move)) {
    out("Hint: %s\n", rules::move_to_san(view, game.hint_move).c_str());
    return;
  }
  out("No hint: Tamsin expects no particular move from you here\n");
}

void print_board_help() {
  out("Type a move in standard notation (e4, Nf3, exd5, O-O, e8=Q; nf3 and E4 are read too)\n"
      "or in coordinates (e2e4, e2-e4, e7e8n). Words:\n"
      "  Enter        plays the move Tamsin expects, when it has shown it\n"
      "  board        shows the board again\n"
      "  flip         turns the board round\n"
      "  hint         names the move Tamsin expects from you\n"
      "  undo         takes back your last move and Tamsin's (also: remove)\n"
      "  go           before the first move: Tamsin plays White, you Black\n"
      "  level M B I  time control: M moves in B minutes, or M = 0: B minutes for\n"
      "               the game plus I seconds a move\n"
      "  time N       sets Tamsin's clock to N hundredths of a second\n"
      "  depth N      Tamsin searches at most N plies a move; depth off: no limit\n"
      "  easy, hard   Tamsin thinks on your time: off, on\n"
      "  draw         offers a draw; Tamsin accepts when it stands no better\n"
      "  resign       gives the game up\n"
      "  new          starts a new game (the one in progress goes to games.pgn)\n"
      "  exit, quit   ends: the game is written to chess.txt and games.pgn\n"
      "  help         shows this list\n");
}

}  // namespace

bool console_word(const char* line) {
  if (!board_mode) return false;
  std::string_view rest;
  const std::string_view text = trimmed(line);
  const std::string_view word = first_word(text, &rest);
  const bool over = game.ended.end != GameEnd::None;
  if (word == "help" && rest.empty()) {
    print_board_help();
  } else if (word == "hint" && rest.empty()) {
    if (over) out("The game is over\n");
    else give_hint();
  } else if (word == "flip" && rest.empty()) {
    flipped = !flipped;
    show_board();
  } else if ((word == "resign" || word == "draw") && rest.empty()) {
    if (over) out("The game is over\n");
    else if (word == "draw") offer_draw();
    else if (!game_started()) out("The game has not started: type your move, or \"go\" to let Tamsin play White\n");
    else end_game({GameEnd::Resigned, win_for(1 - person_side())});
  } else if ((word == "white" || word == "black") && rest.empty() && !game_started()) {
    // The older console's "black" then "go" has Black move first; here White does.
    out("White moves first: type your move to play White, or \"go\" to let Tamsin play White\n");
  } else if (word == "depth") {
    const int n = small_number(rest, 49);
    if (rest == "off") think_depth_cap = 50;
    else if (n > 0) think_depth_cap = n + 1;
    else out("Write depth N (N from 1 to 49) or depth off\n");
    out("%s\n", depth_text().c_str());
  } else if (word == "level" && !rest.empty()) {
    read_level(std::string(text).c_str());
    out("Time control: %s\n", time_control_text().c_str());
    if (rest.find(':') != std::string_view::npos)
      out("(the console reads the base in whole minutes: \"level 40 0:30 0\" is 40 moves in 0 minutes)\n");
  } else if (word == "time" && !rest.empty()) {
    std::string copy(text);
    driver_command("time", copy.data());
    out("Tamsin's clock: %s\n", clock_text(time_left).c_str());
  } else if ((word == "easy" || word == "hard") && rest.empty()) {
    std::string copy(text);
    driver_command(std::string(word).c_str(), copy.data());
    out(pondering_enabled ? "Tamsin thinks on your time\n" : "Tamsin thinks only on its own time\n");
  } else {
    return false;
  }
  return true;
}

void show_game_start() {
  if (!board_mode) return;
  view = rules::start_position();
  view_known = true;
  last_move.clear();
  game = ConsoleGame{};
  show_board();
  out("You play White, Tamsin plays Black. Type your move (e4, Nf3, O-O or e2e4),\n"
      "\"go\" to let Tamsin play White, or \"help\" for every word.\n");
  out("Time: %s\n", time_control_text().c_str());
  if (think_depth_cap < 50) out("%s\n", depth_text().c_str());
}

bool console_game_over() {
  if (!board_mode || !game.played_known) return false;
  if (game.ended.end != GameEnd::None) return true;
  const GameOutcome outcome = game.played.outcome_by_rules();
  if (outcome.end == GameEnd::None) return false;
  end_game(outcome);
  return true;
}

void end_game_unfinished() {
  if (!board_mode) return;
  out("Tamsin plays at most 400 moves a game: it stops here.\n");
  end_game({GameEnd::Unfinished, "*"});
}

void wait_in_ended_game() {
  char line[LINE_SIZE];
  for (;;) {
    read_line_or_quit(line, sizeof line);
    if (is_take_back_word(line)) {
      game.ended = {};
      return;
    }
    rules::Move move;
    std::string why;
    const std::string_view text = trimmed(line);
    if (read_typed_move(view, text, &move, &why) != PersonMove::NotAMove) {
      out("No more moves: %s, %s. Type \"new\", \"undo\" or \"exit\"\n", end_reason(game.ended.end), game.ended.result);
      continue;
    }
    read_console_line(line);
    input_from = input_to = 0;
  }
}

bool read_console_line_in_game(char* line) {
  read_console_line(line);
  if (!console_game_over()) return false;
  wait_in_ended_game();
  return true;
}

void show_expected_reply(int from, int to, int hint_from, int hint_to) {
  if (!board_mode || !view_known || game.ended.end != GameEnd::None) return;
  rules::Move move;
  game.hint_known = false;
  if (from != 0 && as_rules_move(from, to, &move)) {
    game.expected_move = game.hint_move = move;
    game.expected_at = game.hint_at = game.played.plies();
    game.expected_shown = game.hint_known = true;
    out("Enter alone plays %s, the move Tamsin expects.\n", rules::move_to_san(view, move).c_str());
  } else if (hint_from != 0 && game.move_score_known && as_rules_move(hint_from, hint_to, &move)) {
    game.hint_move = move;
    game.hint_at = game.played.plies();
    game.hint_known = true;
  }
}

bool expected_reply_shown() { return !board_mode || (game.expected_shown && game.expected_at == game.played.plies()); }

void archive_left_game() {
  if (!board_mode) return;
  if (game.ended.end != GameEnd::None && game.archived_at == game.played.plies()) return;
  archive({GameEnd::Unfinished, "*"});
}

void start_board_mode() { set_output_filter(board_mode_keeps); }

}  // namespace tamsin
