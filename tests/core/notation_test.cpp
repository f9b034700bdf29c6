#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/board.h"
#include "engine/board_link.h"
#include "core/geometry.h"
#include "core/notation.h"
#include "movegen/movelist.h"
#include "movegen/replies.h"

namespace tamsin {
namespace {

// What the command handler saw, for the tests that install a recorder.
std::vector<std::pair<std::string, std::string>> commands_seen;
void record_command(const char* word, char* text) { commands_seen.emplace_back(word, text); }

struct NotationTest : ::testing::Test {
  void SetUp() override { start(WHITE); }
  void TearDown() override { handler = ignore_command; }

  // The handler the next parses pass.
  static inline CommandHandler handler = ignore_command;

  static void start(int colour) {
    engine_colour = colour;
    init_tables();
    setup_position();
    ply = 1;
    depth_limit = 10;
    handler = ignore_command;
    commands_seen.clear();
  }

  // Parses a copy of `line` into input_from/input_to; returns the text as the
  // parser left it.
  static std::string parse(const std::string& line) {
    std::vector<char> buf(line.begin(), line.end());
    buf.push_back('\0');
    parse_move(buf.data(), &input_from, &input_to, handler);
    return std::string(buf.data());
  }

  static bool reply_listed(int code) {
    for (int i = 0; i < reply_count; ++i)
      if (reply_from[i] == code && reply_to[i] == code) return true;
    return false;
  }
};

TEST_F(NotationTest, MoveToTextBothColoursAndCastlingCodes) {
  struct Case {
    int colour, from, to;
    const char* text;
  };
  const Case cases[] = {
      {WHITE, 35, 55, "e2e4"}, {BLACK, 84, 64, "e2e4"}, {BLACK, 24, 22, "e8g8"},
      {WHITE, 21, 98, "a1h8"}, {BLACK, 21, 98, "h8a1"}, {WHITE, 28, 91, "h1a8"},
      {BLACK, 95, 25, "d1d8"}, {WHITE, 0, 55, "?"},      {BLACK, 0, 0, "?"},
      // Castling codes name the same text whatever colour the engine plays.
      {WHITE, 1, 1, "e8g8"},   {BLACK, 2, 2, "e8c8"},   {WHITE, 3, 3, "e1g1"},
      {BLACK, 4, 4, "e1c1"},   {BLACK, 129, 129, "e1g1"}, {WHITE, 130, 130, "e1c1"},
      {WHITE, 131, 131, "e8g8"}, {BLACK, 132, 132, "e8c8"},
  };
  for (const Case& c : cases) {
    engine_colour = c.colour;
    EXPECT_STREQ(move_to_text(c.from, c.to), c.text) << c.colour << " " << c.from << " " << c.to;
  }
}

TEST_F(NotationTest, MoveToTextReusesOneBuffer) {
  const char* first = move_to_text(35, 55);
  EXPECT_STREQ(first, "e2e4");
  const char* second = move_to_text(22, 43);
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "b1c3");
  // A from outside every range leaves the last text in place.
  EXPECT_STREQ(move_to_text(133, 133), "b1c3");
  EXPECT_STREQ(move_to_text(-5, 40), "b1c3");
}

TEST_F(NotationTest, MoveToTextStaysFourCharactersForNumbersOffTheBoard) {
  for (auto [from, to] : {std::pair{128, 128}, {100, 120}, {5, 7}, {99, -3}, {127, 1000}}) {
    for (int colour : {WHITE, BLACK}) {
      engine_colour = colour;
      EXPECT_EQ(std::strlen(move_to_text(from, to)), 4u) << from << " " << to;
    }
  }
}

TEST_F(NotationTest, ParsesCoordinatesAndCastlingWordsForBothColours) {
  struct Case {
    int colour;
    const char* text;
    int from, to;
  };
  const Case cases[] = {
      {WHITE, "e2e4", 35, 55}, {WHITE, "a1h8", 21, 98}, {WHITE, "   g1f3", 27, 46},
      {BLACK, "e2e4", 84, 64}, {BLACK, "a1h8", 98, 21}, {BLACK, " e7e5", 34, 54},
      // Castling words give the codes of the opponent's colour, listed or not.
      {WHITE, "oo", 1, 1},     {WHITE, "ooo", 2, 2},    {WHITE, "OOOx", 2, 2},
      {BLACK, "OO", 3, 3},     {BLACK, "O-O-O", 4, 4},  {BLACK, "o-o-o-o", 4, 4},
  };
  for (const Case& c : cases) {
    start(c.colour);
    parse(c.text);
    EXPECT_EQ(input_from, c.from) << c.text;
    EXPECT_EQ(input_to, c.to) << c.text;
  }
}

TEST_F(NotationTest, ParsedInitialMovesAreListedRepliesForBothColours) {
  const std::vector<std::string> white_moves = {"e2e4", "g1f3", "a2a3", "h2h4"};
  const std::vector<std::string> black_moves = {"e7e5", "g8f6", "a7a6", "h7h5"};
  for (int colour : {WHITE, BLACK}) {
    start(colour);
    list_replies();
    EXPECT_EQ(reply_count, 20);
    // The opponent's moves are accepted; the engine's own and nonsense are not.
    for (const std::string& m : colour == WHITE ? black_moves : white_moves) {
      parse(m);
      EXPECT_EQ(is_listed_reply(), 1) << colour << " " << m;
    }
    for (const std::string& m : colour == WHITE ? white_moves : black_moves) {
      parse(m);
      EXPECT_EQ(is_listed_reply(), 0) << colour << " " << m;
    }
    parse("e2e5");
    EXPECT_EQ(is_listed_reply(), 0);
  }
}

// Engine black: White (the opponent) may castle king side once f1 and g1
// (internal 93 and 92) are empty.
TEST_F(NotationTest, KingSideCastlingWordsForTheOpponentPlayingWhite) {
  start(BLACK);
  board[92] = EMPTY;
  board[93] = EMPTY;
  list_replies();
  ASSERT_TRUE(reply_listed(OPP_CASTLE_WHITE_KING));
  for (const char* word : {"e1g1", "O-O", "o-o", "OO", "oo", "OO ", "oo\n", "  O-O"}) {
    parse(word);
    EXPECT_EQ(input_from, OPP_CASTLE_WHITE_KING) << word;
    EXPECT_EQ(input_to, OPP_CASTLE_WHITE_KING) << word;
    EXPECT_EQ(is_listed_reply(), 1) << word;
  }
  // The hyphenated word is compared over five characters: a trailing space
  // makes it an ordinary (unlisted) coordinate text.
  for (const char* word : {"O-O ", "o-o\n", "O-Ox"}) {
    parse(word);
    EXPECT_NE(input_from, OPP_CASTLE_WHITE_KING) << word;
    EXPECT_EQ(is_listed_reply(), 0) << word;
  }
  // The coordinate form is rewritten in the caller's text.
  EXPECT_EQ(parse("e1g1"), "oo");
}

TEST_F(NotationTest, CoordinateCastlingWithoutTheCodeIsAKingMove) {
  start(BLACK);
  list_replies();  // initial position: no castling possible
  ASSERT_FALSE(reply_listed(OPP_CASTLE_WHITE_KING));
  EXPECT_EQ(parse("e1g1"), "e1g1");
  EXPECT_EQ(input_from, 94);
  EXPECT_EQ(input_to, 92);
  EXPECT_EQ(is_listed_reply(), 0);
}

// Engine white: Black (the opponent) castles queen side over b8, c8, d8
// (internal 92, 93, 94).
TEST_F(NotationTest, QueenSideCastlingWordsAndABlockedPath) {
  board[92] = board[93] = board[94] = EMPTY;
  list_replies();
  ASSERT_TRUE(reply_listed(OPP_CASTLE_BLACK_QUEEN));
  for (const char* word : {"O-O-O", "o-o-o", "OOO", "ooo", "e8c8", "O-O-O "}) {
    parse(word);
    EXPECT_EQ(input_from, OPP_CASTLE_BLACK_QUEEN) << word;
    EXPECT_EQ(input_to, OPP_CASTLE_BLACK_QUEEN) << word;
    EXPECT_EQ(is_listed_reply(), 1) << word;
  }
  EXPECT_EQ(parse("e8c8"), "ooo");
  board[93] = O_BISHOP;
  list_replies();
  EXPECT_FALSE(reply_listed(OPP_CASTLE_BLACK_QUEEN));
  parse("O-O-O");
  EXPECT_EQ(input_from, OPP_CASTLE_BLACK_QUEEN);
  EXPECT_EQ(is_listed_reply(), 0);
}

TEST_F(NotationTest, ReplyListAppendsCastlingCodesInOrder) {
  // Engine white: king side (1) before queen side (2).
  board[92] = board[93] = board[94] = board[96] = board[97] = EMPTY;
  list_replies();
  // Generated moves first, in generation order, then the two codes.
  ASSERT_EQ(reply_count, opp_move_end - block_start(ply) + 1 + 2);
  for (int i = 0; i < reply_count - 2; ++i) {
    EXPECT_EQ(reply_from[i], move_from[block_start(ply) + i]);
    EXPECT_EQ(reply_to[i], move_to[block_start(ply) + i]);
  }
  EXPECT_EQ(reply_from[reply_count - 2], OPP_CASTLE_BLACK_KING);
  EXPECT_EQ(reply_from[reply_count - 1], OPP_CASTLE_BLACK_QUEEN);
  // Engine black: queen side (4, rook on internal 98) before king side (3).
  start(BLACK);
  board[92] = board[93] = board[95] = board[96] = board[97] = EMPTY;
  list_replies();
  EXPECT_EQ(reply_from[reply_count - 2], OPP_CASTLE_WHITE_QUEEN);
  EXPECT_EQ(reply_to[reply_count - 2], OPP_CASTLE_WHITE_QUEEN);
  EXPECT_EQ(reply_from[reply_count - 1], OPP_CASTLE_WHITE_KING);
  // No rook in the corner: no code.
  board[98] = EMPTY;
  list_replies();
  EXPECT_FALSE(reply_listed(OPP_CASTLE_WHITE_QUEEN));
  EXPECT_TRUE(reply_listed(OPP_CASTLE_WHITE_KING));
}

// The opponent is trusted: pseudo-legal replies stay in the list, and it may
// castle through an attacked square.
TEST_F(NotationTest, ReplyListKeepsPseudoLegalMovesAndUncheckedCastling) {
  ASSERT_TRUE(set_position_from_fen("r3k2r/4n3/8/8/8/8/8/4RKR1 w - - 0 1", WHITE, nullptr));
  list_replies();
  parse("e7c6");  // the pinned knight
  EXPECT_EQ(is_listed_reply(), 1);
  parse("O-O");   // g8 is covered by the rook on g1
  EXPECT_EQ(input_from, OPP_CASTLE_BLACK_KING);
  EXPECT_EQ(is_listed_reply(), 1);
  parse("O-O-O");
  EXPECT_EQ(is_listed_reply(), 1);
}

TEST_F(NotationTest, ReplyListFollowsTheBoardAndTheCurrentPly) {
  board[85] = EMPTY;
  board[55] = O_PAWN;  // a stray pawn the piece lists do not yet know
  ply = 3;
  list_replies();
  parse("e4e3");
  EXPECT_EQ(is_listed_reply(), 1);
  parse("e7e5");
  EXPECT_EQ(is_listed_reply(), 0);
  EXPECT_EQ(opp_king_sq, 95);
}

TEST_F(NotationTest, PromotionLetters) {
  struct Case {
    const char* text;
    int piece;
  };
  const Case cases[] = {
      {"a2a1n", O_KNIGHT}, {"a2a1N", O_KNIGHT}, {"a2a1r", O_ROOK}, {"a2a1R", O_ROOK},
      {"a2a1b", O_BISHOP}, {"a2a1B", O_BISHOP}, {"a2a1q", O_QUEEN}, {"a2a1Q", O_QUEEN},
      {"a2a1", O_QUEEN},   {"a2a1x", O_QUEEN},  {"a2a1\n", O_QUEEN}, {"a2a1 n", O_QUEEN},
  };
  for (const Case& c : cases) {
    opp_promo_piece = 0;
    parse(c.text);
    EXPECT_EQ(opp_promo_piece, c.piece) << c.text;
    EXPECT_EQ(input_from, 31) << c.text;
    EXPECT_EQ(input_to, 21) << c.text;
  }
}

TEST_F(NotationTest, HelpClearsBothOutputsAndIsNeverAReply) {
  handler = record_command;
  list_replies();
  input_from = 35;
  input_to = 55;
  parse("  help me");
  EXPECT_EQ(input_from, 0);
  EXPECT_EQ(input_to, 0);
  EXPECT_EQ(is_listed_reply(), 0);
  ASSERT_EQ(commands_seen.size(), 1u);
  EXPECT_EQ(commands_seen[0].first, "help");
  EXPECT_EQ(commands_seen[0].second, "help me");
}

TEST_F(NotationTest, CommandWordsCallTheHandlerOnceThenReadAMove) {
  handler = record_command;
  list_replies();
  struct Case {
    const char* line;
    const char* word;
  };
  // Prefixes count: "newer" is "new", "exit!" is "exit".
  const Case cases[] = {{"time 1234", "time"}, {"easy", "easy"}, {"hard", "hard"}, {"newer", "new"},
                        {"exit!", "exit"},     {"quit", "quit"}};
  for (const Case& c : cases) {
    commands_seen.clear();
    parse(c.line);
    ASSERT_EQ(commands_seen.size(), 1u) << c.line;
    EXPECT_EQ(commands_seen[0].first, c.word);
    EXPECT_EQ(commands_seen[0].second, c.line);
    // The rest of the parse reads the word as a move text, which is never listed.
    EXPECT_EQ(is_listed_reply(), 0) << c.line;
  }
  commands_seen.clear();
  parse("time 1234");
  EXPECT_EQ(input_from, 't' + 10 * 'i' - 566);
  EXPECT_EQ(input_to, 'm' + 10 * 'e' - 566);
  commands_seen.clear();
  parse("e2e4");
  parse("exi");
  parse("tim");
  EXPECT_TRUE(commands_seen.empty());
}

TEST_F(NotationTest, ShortTextsAreNotReadPastTheirEnd) {
  // Exact-size heap copies, so that an over-read shows up under the sanitizer.
  struct Case {
    const char* text;
    int from, to;
  };
  const Case cases[] = {
      {"", -566, -566},          {"e", 'e' - 566, -566}, {"e2", 35, -566},
      {"e2e", 35, 'e' - 566},    {"e2e4", 35, 55},       {"o", 'o' - 566, -566},
      {"O-", 'O' + 10 * '-' - 566, -566},
  };
  for (const Case& c : cases) {
    const size_t n = std::strlen(c.text) + 1;
    auto buf = std::make_unique<char[]>(n);
    std::memcpy(buf.get(), c.text, n);
    opp_promo_piece = 0;
    parse_move(buf.get(), &input_from, &input_to);
    EXPECT_EQ(input_from, c.from) << '"' << c.text << '"';
    EXPECT_EQ(input_to, c.to) << '"' << c.text << '"';
    EXPECT_EQ(opp_promo_piece, O_QUEEN) << '"' << c.text << '"';
  }
}

TEST_F(NotationTest, DefaultHandlerIgnoresCommands) {
  // No handler passed: the parser's default, which does nothing.
  char hard[] = "hard";
  parse_move(hard, &input_from, &input_to);
  EXPECT_EQ(input_from, 'h' + 10 * 'a' - 566);
  char help[] = "help";
  parse_move(help, &input_from, &input_to);
  EXPECT_EQ(input_from, 0);
}

}  // namespace
}  // namespace tamsin
