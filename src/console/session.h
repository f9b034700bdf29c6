// What one console session keeps of its own: the front end's state for the
// game being played (reset as one object at every game start) and what
// lives as long as the session (--board mode, the first line, the output
// filter). The session is owned by the console's entry; the console's
// functions take it by reference.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/played_game.h"
#include "io/io.h"
#include "rules/chess.h"

namespace tamsin {

// The predicted reply: guessed after each engine move, played on the board
// for the search on the opponent's time, and taken off again before the
// opponent's real move is applied.
struct Prediction {
  int32_t from = 0, to = 0;  // the predicted reply; 0, 0 when there is none
  int32_t moved = 0;         // code that stood on `from` before the prediction
  int32_t captured = 0;      // code that stood on `to` before the prediction
  // The reply chosen before the book phase or an unsafe guess dropped it (0, 0
  // when none): what the console names as a hint, after checking it is legal.
  int32_t hint_from = 0, hint_to = 0;
};

// The position the console shows and reads a person's moves against (the
// opponent to move), as the rules see it.
struct ShownPosition {
  rules::Position position;
  bool known = false;
  std::string last_move;  // "1. e4" style, or the record's coordinate text
};

// The console's per-game state: a new game starts from a fresh one.
struct ConsoleGame {
  Prediction prediction;
  // Set when the opponent's first move was read in the pre-game handshake,
  // so the position before the engine's first move (the opponent to move)
  // is in the position history.
  bool opponent_moved_first = false;
  ShownPosition shown;
  // What the console knows of the game beside the engine's board: every move
  // since the start as the rules see it (`played_known` false once a move
  // could not be followed), how it ended, the game's length when it was last
  // appended to the archive, the reply Enter alone plays once shown and the
  // hint (each with the game's length it is for), and the score of the search
  // behind the engine's last move (Tamsin's view).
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

// --board mode's filter of the engine's output: keeps its moves, result
// lines, answers to commands and the console's own lines, and drops the
// progress of its searches (whose last score it remembers) and its other
// remarks.
class BoardModeFilter final : public OutputFilter {
 public:
  bool keeps(const char* text) override;
  // The score of the deepest iteration printed for the engine's current
  // search; `score_known` is false for a book move and before the first
  // iteration.
  int32_t reported_score = 0;
  bool score_known = false;
};

struct ConsoleSession {
  // Set by --board: the console shows the board after every move and keeps
  // the thinking lines and other chatter out of the person's way.
  bool board_mode = false;
  // The process's first line is the only one that may hand over to UCI.
  bool first_line_read = false;
  // The last "level" line read: the old subset keeps only what it read from
  // it (a base such as "0:06" is not among that), and a hand-over to the
  // protocol session passes it on.
  std::string level_line;
  // "flip" turns the board from the person's side for the rest of the
  // session (a new game keeps the choice).
  bool flipped = false;
  BoardModeFilter filter;
  ConsoleGame game;
};

}  // namespace tamsin
