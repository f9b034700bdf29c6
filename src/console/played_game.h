// A console game as the rules see it: the start position and the moves
// played, how the game stands by the rules (mate, stalemate, repetition,
// fifty moves, a dead position), and the game as standard PGN.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "rules/chess.h"

namespace tamsin {

enum class GameEnd { None, Checkmate, Stalemate, Repetition, FiftyMoves, DeadPosition, Resigned, DrawAgreed, Unfinished };

// How a game ended: the reason and the PGN result ("1-0", "0-1", "1/2-1/2", "*").
struct GameOutcome {
  GameEnd end = GameEnd::None;
  const char* result = "*";
};

// The tags of a PGN record beside the result and the start position.
struct PgnTags {
  std::string event = "Casual game";
  std::string site = "?";
  std::string date = "????.??.??";  // "YYYY.MM.DD"
  std::string white = "?";
  std::string black = "?";
};

class PlayedGame {
 public:
  PlayedGame() { restart(rules::start_position()); }

  // Forgets every move: the game starts from `start`.
  void restart(const rules::Position& start);
  // Plays a move assumed legal in the current position.
  void play(rules::Move move);
  // Keeps the first `plies` moves (fewer kept as they are).
  void keep_first(size_t plies);

  const rules::Position& start() const { return start_; }
  const rules::Position& current() const { return current_; }
  size_t plies() const { return moves_.size(); }
  bool from_set_up_position() const;
  // The last move as "12. Nf3" or "12... Nf6"; "" before the first move.
  std::string numbered_last_move() const;

  // What the rules say of the current position: mate or stalemate of the
  // side to move, the third occurrence of a position, fifty moves of each
  // side without a capture or pawn move, or a position no one can win;
  // GameEnd::None while the game goes on.
  GameOutcome outcome_by_rules() const;

  // The game in PGN: the seven tags of the roster (Round "-"), SetUp and FEN
  // for a set-up start, the moves in standard notation wrapped below 80
  // characters, a comment naming how the game ended, and the result.
  std::string pgn(const PgnTags& tags, const GameOutcome& outcome) const;

 private:
  rules::Position start_;
  rules::Position current_;
  std::vector<rules::Move> moves_;
  std::vector<uint64_t> keys_;  // position_key of the start and after every move
};

// "12. Nf3" or "12... Nf6" for a move of `before`.
std::string numbered_move(const rules::Position& before, rules::Move move);

// The result for the side that wins (0 White, 1 Black).
const char* win_for(int side);

// One line naming how a game ended, for a person: "Checkmate", "Draw by
// threefold repetition", ...
const char* end_reason(GameEnd end);

// Appends `text` to the file at `path`, creating it when missing: earlier
// contents are never rewritten or cut, a file whose last line has no end
// gets one first, and the bytes are flushed to the system before it returns.
// False (with the reason in *error) when the file cannot be opened or written,
// or when something other than a regular file (a pipe, a device, a folder)
// stands in its place.
bool append_to_file(const std::string& path, const std::string& text, std::string* error);

}  // namespace tamsin
