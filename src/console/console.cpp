#include "console/console.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "book/book.h"
#include "core/board.h"
#include "core/fen.h"
#include "core/notation.h"
#include "console/board_diagram.h"
#include "console/command_line.h"
#include "console/hand_over.h"
#include "console/move_input.h"
#include "console/record.h"
#include "io/io.h"
#include "movegen/replies.h"
#include "rules/chess.h"

namespace tamsin {

namespace {

rules::Position view;
bool view_known = false;
std::string last_move;  // "1. e4" style, or the record's coordinate text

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

void show_board() {
  if (!view_known) return;
  out("%s", board_diagram(view, terminal_shows_symbols(), last_move).c_str());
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
    view_known = false;
    return;
  }
  // After the engine's move the console's position follows that move, which
  // keeps the counters, the castling rights and the en-passant square as the
  // rules have them; otherwise it is read from the board afresh.
  // The engine's first move as white is made from the initial position,
  // which no reply list was built for.
  if (how == ConsoleView::EngineMoved && engine_colour == WHITE && move_number == 1) {
    view = rules::start_position();
    view_known = true;
  }
  rules::Move move;
  if (how == ConsoleView::EngineMoved && view_known && move_between(view, now, &move)) {
    last_move = numbered_move(view, move);
    rules::make_move(view, move);
  } else {
    last_move = record_last_move();
    view = now;
  }
  view_known = true;
  if (!board_mode || how == ConsoleView::Listed) return;
  if (how == ConsoleView::EngineMoved) out("Tamsin plays %s, %s\n", last_move.c_str(), score_text().c_str());
  show_board();
}

void console_opponent_move(int from, int to) {
  rules::Move move;
  if (!view_known || !as_rules_move(from, to, &move)) {
    view_known = false;
    return;
  }
  last_move = numbered_move(view, move);
  rules::make_move(view, move);
  if (board_mode) show_board();
}

void read_console_line(char* line) {
  // The protocol-1 GUI's "force" (a word the old subset has no meaning for)
  // hands the game to the protocol session, which knows force mode and the
  // one-ply "undo" that follows it.
  if (!board_mode && hands_over(line)) throw HandOver{game_as_command_lines()};
  char original[LINE_SIZE];
  std::snprintf(original, sizeof original, "%s", line);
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
  switch (read_person_move(view, text, &move, &why)) {
    case PersonMove::Accepted:
      if (!listed) {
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
      if (board_mode && !listed && !text.empty() && !is_engine_word(text))
        out("Not a move: %.40s (moves are written e2e4, Nf3, O-O or e8=Q; \"help\" for more)\n", original);
      break;
  }
}

void start_board_mode() { set_output_filter(board_mode_keeps); }

}  // namespace tamsin
