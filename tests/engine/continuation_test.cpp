// A "position" for the seam's game: the same game when it has the same start
// and keeps all of the game's moves but at most its last two; a new game
// otherwise.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "rules/chess.h"

namespace tamsin::engine {
namespace {

rules::Position from_fen(const char* fen) {
  rules::Position pos;
  std::string error;
  EXPECT_TRUE(rules::parse_fen(fen, &pos, &error)) << fen << ": " << error;
  return pos;
}

// The moves of a space-separated coordinate list, played from `start`.
std::vector<rules::Move> line_of(const rules::Position& start, const std::string& text) {
  std::vector<rules::Move> moves;
  rules::Position pos = start;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    rules::Move m;
    EXPECT_TRUE(rules::parse_uci_move(pos, word, &m)) << word << " in " << text;
    rules::make_move(pos, m);
    moves.push_back(m);
  }
  return moves;
}

TEST(GameContinuation, SameGameOrNewGame) {
  const rules::Position initial = rules::start_position();
  const rules::Position after_e4 = from_fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  const char* game = "e2e4 e7e5 g1f3 b8c6 f1b5";
  struct Case {
    const char* game_moves;
    bool other_start;  // the new position starts from after 1. e4 instead
    const char* moves;
    bool same;
  };
  const Case cases[] = {
      {game, false, "e2e4 e7e5 g1f3 b8c6 f1b5", true},            // the same moves
      {game, false, "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6", true},       // one more ply
      {game, false, "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4", true},  // two more
      {game, false, "e2e4 e7e5 g1f3 b8c6", true},                 // the last ply dropped
      {game, false, "e2e4 e7e5 g1f3", true},                      // two plies dropped
      {game, false, "e2e4 e7e5", false},                          // three dropped
      {game, false, "", false},
      {game, false, "e2e4 e7e5 g1f3 b8c6 f1c4", true},  // another last ply
      {game, false, "e2e4 e7e5 g1f3 g8f6", true},       // the last two plies replaced
      {game, false, "e2e4 e7e5 d2d4", false},           // the third-last ply replaced
      {game, false, "d2d4 e7e5 g1f3 b8c6 c1g5", false},  // the first ply replaced
      // Another start is a new game, even where it reaches the same positions.
      {game, true, "e7e5 g1f3 b8c6 f1b5", false},
      {"", true, "", false},
      // A game of few moves: dropping all of them is still a take-back.
      {"", false, "", true},
      {"", false, "d2d4 d7d5", true},
      {"e2e4", false, "", true},
      {"e2e4 e7e5", false, "", true},
      {"e2e4 e7e5 g1f3", false, "", false},
  };
  for (const Case& c : cases) {
    const std::vector<rules::Move> game_moves = line_of(initial, c.game_moves);
    const rules::Position& start = c.other_start ? after_e4 : initial;
    const std::vector<rules::Move> moves = line_of(start, c.moves);
    EXPECT_EQ(continues_game(initial, game_moves, start, moves), c.same)
        << "game \"" << c.game_moves << "\", then " << (c.other_start ? "from 1. e4 " : "") << "\"" << c.moves
        << "\"";
  }
}

}  // namespace
}  // namespace tamsin::engine
