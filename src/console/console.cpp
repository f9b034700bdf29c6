#include "console/console.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "book/book.h"
#include "core/board.h"
#include "engine/board_link.h"
#include "core/notation.h"
#include "console/board_diagram.h"
#include "console/commands.h"
#include "console/command_line.h"
#include "console/hand_over.h"
#include "console/move_input.h"
#include "console/record.h"
#include "console/session.h"
#include "io/io.h"
#include "io/number_text.h"
#include "movegen/replies.h"
#include "rules/chess.h"
#include "search/search_state.h"

namespace tamsin {

namespace {

// The opponent's move (engine squares, or a castling code) as a move of the
// console's position: the promotion piece is the parser's.
bool as_rules_move(const rules::Position& view, int from, int to, rules::Move* move) {
  rules::Move m;
  if (!engine_move_to_rules(view, from, to, &m)) return false;
  if (m.promo != 0) {
    switch (opp_promo_piece) {
      case O_ROOK: m.promo = rules::ROOK; break;
      case O_BISHOP: m.promo = rules::BISHOP; break;
      case O_KNIGHT: m.promo = rules::KNIGHT; break;
      default: m.promo = rules::QUEEN; break;
    }
  }
  *move = m;
  return true;
}

// "12. Nf3" or "12... Nf6" for a move of `before`.
std::string numbered_move(const rules::Position& before, rules::Move move) {
  return std::to_string(before.fullmove) + (before.side == 0 ? ". " : "... ") + rules::move_to_san(before, move);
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
  *pos = engine_board_position(false);
  // The placement must be one the rules accept (a position the console can
  // read moves against).
  if (!rules::settle_position(pos, nullptr)) return false;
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

void show_board(const ShownPosition& shown) {
  if (!shown.known) return;
  out("%s", board_diagram(shown.position, terminal_shows_symbols(), shown.last_move).c_str());
}

std::string score_text(const BoardModeFilter& filter) {
  const int32_t reported_score = filter.reported_score;
  if (!filter.score_known) return last_book_move == move_number ? "book move" : "no score";
  if (reported_score > MATE_SCORE_THRESHOLD) return "score: Tamsin mates soon";
  if (reported_score < -MATE_SCORE_THRESHOLD) return "score: Tamsin is mated soon";
  char s[32];
  std::snprintf(s, sizeof s, "score %+.2f for Tamsin", reported_score / 100.0);
  return s;
}

// Thinking lines: "depth score centiseconds nodes pv". The line a confirmed
// prediction prints, "0 0 0 0 ?", carries no score.
bool is_thinking_line(const char* text, int32_t* score, bool* scored) {
  const char* p = text;
  int64_t fields[4];
  for (int64_t& field : fields) {
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    const size_t n = read_leading_number(p, &field);
    if (n == 0 || p[n] != ' ') return false;
    p += n + 1;
  }
  *score = static_cast<int32_t>(fields[1]);
  *scored = *p != '?';
  return true;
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

bool BoardModeFilter::keeps(const char* text) {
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

void take_console_view(ConsoleSession& session, ConsoleView how) {
  ShownPosition& shown = session.game.shown;
  rules::Position& view = shown.position;
  rules::Position now;
  if (!board_as_position(&now)) {
    shown.known = false;
    return;
  }
  // After the engine's move the console's position follows that move, which
  // keeps the counters, the castling rights and the en-passant square as the
  // rules have them; otherwise it is read from the board afresh.
  // The engine's first move as white is made from the initial position,
  // which no reply list was built for.
  if (how == ConsoleView::EngineMoved && engine_colour == WHITE && move_number == 1) {
    view = rules::start_position();
    shown.known = true;
  }
  rules::Move move;
  if (how == ConsoleView::EngineMoved && shown.known && move_between(view, now, &move)) {
    shown.last_move = numbered_move(view, move);
    rules::make_move(view, move);
  } else {
    shown.last_move = record_last_move();
    view = now;
  }
  shown.known = true;
  if (!session.board_mode || how == ConsoleView::Listed) return;
  if (how == ConsoleView::EngineMoved)
    out("Tamsin plays %s, %s\n", shown.last_move.c_str(), score_text(session.filter).c_str());
  show_board(shown);
}

void console_opponent_move(ConsoleSession& session, int from, int to) {
  ShownPosition& shown = session.game.shown;
  rules::Move move;
  if (!shown.known || !as_rules_move(shown.position, from, to, &move)) {
    shown.known = false;
    return;
  }
  shown.last_move = numbered_move(shown.position, move);
  rules::make_move(shown.position, move);
  if (session.board_mode) show_board(shown);
}

void read_console_line(ConsoleSession& session, char* line) {
  const bool board_mode = session.board_mode;
  const ShownPosition& shown = session.game.shown;
  // The protocol-1 GUI's "force" (a word the old subset has no meaning for)
  // hands the game to the protocol session, which knows force mode and the
  // one-ply "undo" that follows it.
  if (!board_mode && hands_over(line)) throw HandOver{game_as_command_lines(session)};
  char original[LINE_SIZE];
  std::snprintf(original, sizeof original, "%s", line);
  parse_move(line, &input_from, &input_to, driver_command);
  const bool listed = is_listed_reply() != 0;
  if (listed && !board_mode) return;

  const std::string_view text = trimmed(original);
  if (!listed && text == "board") {
    show_board(shown);
    return;
  }
  if (!shown.known) return;
  rules::Move move;
  std::string why;
  switch (read_person_move(shown.position, text, &move, &why)) {
    case PersonMove::Accepted:
      if (!listed) {
        char coordinates[8];
        std::snprintf(coordinates, sizeof coordinates, "%s", rules::move_to_uci(move).c_str());
        parse_move(coordinates, &input_from, &input_to, driver_command);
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
      if (board_mode && !listed && !text.empty() && !is_engine_word(text))
        out("Not a move: %.40s (moves are written e2e4, Nf3, O-O or e8=Q; \"help\" for more)\n", original);
      break;
  }
}

void start_board_mode(ConsoleSession& session) { set_output_filter(&session.filter); }

}  // namespace tamsin
