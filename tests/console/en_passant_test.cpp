// The opponent's en-passant capture of a pawn the engine has just stepped two
// squares: listed as a reply, and played with the captured pawn removed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/board.h"
#include "engine/board_link.h"
#include "core/notation.h"
#include "movegen/replies.h"
#include "console/commands.h"
#include "console/game.h"
#include "console/game_end.h"
#include "console/record.h"
#include "driver_fixture.h"

namespace tamsin {
namespace {
using testing_support::DriverFixture;

struct EnPassantCase {
  int colour;
  const char* fen;        // after the engine's move
  int passed_over;        // what the engine's two-square step sets (0: none)
  const char* reply;      // the opponent's capture
  bool listed;
  const char* placement;  // after the reply, when listed
};

TEST_F(DriverFixture, OpponentEnPassantIsListedAndRemovesTheEnginePawn) {
  const EnPassantCase cases[] = {
      // Engine white has played e2e4; d4xe3 e.p. and f4xe3 e.p.
      {WHITE, "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", 45, "d4e3", true, "4k3/8/8/8/8/4p3/8/4K3"},
      {WHITE, "4k3/8/8/8/4Pp2/8/8/4K3 b - e3 0 1", 45, "f4e3", true, "4k3/8/8/8/8/4p3/8/4K3"},
      // Engine black has played d7d5; e5xd6 e.p.
      {BLACK, "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 45, "e5d6", true, "4k3/8/3P4/8/8/8/8/4K3"},
      // Edge files: engine white a2a4, b4xa3; engine black h7h5, g5xh6.
      {WHITE, "4k3/8/8/8/Pp6/8/8/4K3 b - a3 0 1", 41, "b4a3", true, "4k3/8/8/8/8/p7/8/4K3"},
      {BLACK, "4k3/8/8/6Pp/8/8/8/4K3 w - h6 0 1", 41, "g5h6", true, "4k3/8/7P/8/8/8/8/4K3"},
      // The same diagonal step is no capture when the engine's pawn did not
      // just step two squares, or when no opponent pawn stands beside it.
      {WHITE, "4k3/8/8/8/3pP3/8/8/4K3 b - - 0 1", 0, "d4e3", false, nullptr},
      {WHITE, "4k3/8/8/8/2p1P3/8/8/4K3 b - e3 0 1", 45, "c4d3", false, nullptr},
  };
  for (const EnPassantCase& c : cases) {
    SCOPED_TRACE(c.fen);
    std::string error;
    ASSERT_TRUE(set_position_from_fen(c.fen, c.colour, &error)) << error;
    en_passant_square = c.passed_over;
    list_replies();
    char text[8];
    std::snprintf(text, sizeof text, "%s", c.reply);
    parse_move(text, &input_from, &input_to);
    ASSERT_EQ(is_listed_reply() == 1, c.listed);
    if (!c.listed) continue;
    apply_opponent_move(input_from, input_to);
    const std::string fen = position_to_fen(1);
    EXPECT_EQ(fen.substr(0, fen.find(' ')), c.placement);
    EXPECT_EQ(en_passant_square, 0);
  }
}

struct LegalityCase {
  int colour;
  const char* fen;  // the opponent to move
  const char* reply;
  bool legal;
};

// Listed replies that would leave the opponent's king to be taken are not
// played (the engine goes on reading); everything else is.
TEST_F(DriverFixture, OpponentRepliesThatLeaveTheKingAttackedAreRefused) {
  const LegalityCase cases[] = {
      // Engine white. A pinned knight, a king stepping into check, ignoring a check.
      {WHITE, "4k3/8/8/8/8/3n4/8/5K1R b - - 0 1", "d3f4", true},
      {WHITE, "4k3/4n3/8/8/8/8/8/4RK2 b - - 0 1", "e7g6", false},  // pinned on the e file
      {WHITE, "4k3/8/8/8/8/8/8/3R1K2 b - - 0 1", "e8d7", false},   // into the rook's file
      {WHITE, "4k3/8/8/8/8/8/8/3R1K2 b - - 0 1", "e8f7", true},
      {WHITE, "4k3/p7/8/8/8/8/8/4RK2 b - - 0 1", "a7a6", false},   // in check, not answering it
      {WHITE, "4k3/8/8/8/8/8/8/4RK2 b - - 0 1", "e8e7", false},
      {WHITE, "4k3/8/8/8/8/8/8/4RK2 b - - 0 1", "e8d8", true},
      // Castling: through an attacked square, out of check, into check, and a free one.
      {WHITE, "4k2r/8/8/8/8/8/8/5RK1 b k - 0 1", "e8g8", false},   // f8 attacked
      {WHITE, "4k2r/8/8/8/8/8/8/4R1K1 b k - 0 1", "e8g8", false},  // in check
      {WHITE, "4k2r/8/8/8/8/8/8/6RK b k - 0 1", "e8g8", false},    // g8 attacked
      {WHITE, "4k2r/8/8/8/8/8/8/7K b k - 0 1", "e8g8", true},
      {WHITE, "r3k3/8/8/8/8/8/8/1R5K b q - 0 1", "e8c8", true},    // only b8 attacked: the king does not pass it
      {WHITE, "r3k3/8/8/8/8/8/8/3R3K b q - 0 1", "e8c8", false},   // d8 attacked
      // Engine black, the opponent white.
      {BLACK, "3rk3/8/8/8/8/8/8/4K3 w - - 0 1", "e1d1", false},
      {BLACK, "3rk3/8/8/8/8/8/8/4K3 w - - 0 1", "e1f1", true},
      {BLACK, "4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", true},
      {BLACK, "4kr2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", false},
  };
  for (const LegalityCase& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.reply);
    std::string error;
    ASSERT_TRUE(set_position_from_fen(c.fen, c.colour, &error)) << error;
    en_passant_square = 0;
    list_replies();
    char text[8];
    std::snprintf(text, sizeof text, "%s", c.reply);
    parse_move(text, &input_from, &input_to);
    ASSERT_TRUE(is_listed_reply()) << "not even listed";
    const std::string before = position_to_fen(0);
    EXPECT_EQ(opponent_reply_legal(input_from, input_to), c.legal);
    EXPECT_EQ(position_to_fen(0), before);
  }
}

}  // namespace
}  // namespace tamsin
