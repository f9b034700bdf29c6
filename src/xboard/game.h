// The game as the GUI sees it: the set-up position, the moves played since,
// every position reached (for repetitions and take-backs), the rules'
// verdict on the current position.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rules/chess.h"

namespace tamsin::xboard {

// A game-ending verdict as a result line gives it: "1-0", "0-1" or "1/2-1/2"
// and the reason.
struct Verdict {
  const char* result = nullptr;  // nullptr: the game goes on
  const char* reason = "";
  explicit operator bool() const { return result != nullptr; }
};

class Game {
 public:
  Game();

  // The initial position, no moves.
  void reset();
  // A position from a FEN (any legal position, either side to move). A
  // refused FEN leaves the game as it was and returns false.
  bool set_up(std::string_view fen, std::string* error);
  // The same position with the other side to move, when that is a legal
  // position (the side that moved last is not in check). The moves so far
  // are dropped: the new position starts the game.
  bool pass_move();

  const rules::Position& position() const { return positions_.back(); }
  int side_to_move() const { return position().side; }
  // Plays a legal move of the current position.
  void play(rules::Move move);
  // Takes back the last move; false when no move has been played.
  bool undo();

  const std::vector<rules::Move>& moves() const { return moves_; }
  // Changes with every change of the position (a move, a take-back, a new
  // game or set-up): what was said about one position does not carry over.
  uint64_t version() const { return version_; }
  const rules::Position& start_position() const { return positions_.front(); }

  // Moves the side `colour` has made in this game.
  int moves_by(int colour) const;

  // How often the current position stood in this game (1 the first time).
  int occurrences() const;
  // The rules' verdict on the current position: mate, stalemate, three-fold
  // repetition, fifty moves without a capture or pawn move, or a dead
  // position (bare kings, a lone minor piece, bishops all on one colour).
  Verdict verdict() const;

 private:
  std::vector<rules::Position> positions_;  // the start, then after each move
  std::vector<uint64_t> keys_;              // position_key of each
  std::vector<rules::Move> moves_;
  uint64_t version_ = 0;
};

}  // namespace tamsin::xboard
