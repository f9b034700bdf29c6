#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "book/book.h"
#include "core/board.h"
#include "core/notation.h"
#include "movegen/replies.h"
#include "console/commands.h"
#include "console/game.h"
#include "console/game_end.h"
#include "console/record.h"
#include "core/position_history.h"
#include "io/io.h"
#include "driver_fixture.h"
#include "file_checks.h"
#include "search/think.h"
#include "test_board.h"

namespace tamsin {
namespace {
using testing_support::DriverFixture;

struct HandshakeTest : DriverFixture {};

TEST_F(HandshakeTest, LevelAndGoMakeTheEngineWhiteWithAConventionalClock) {
  feed("level 40 5 0\ngo\n");
  pregame_handshake(session_);
  EXPECT_EQ(moves_per_control, 40);
  EXPECT_EQ(minutes_per_control, 5);
  EXPECT_DOUBLE_EQ(time_left, 300.0);
  EXPECT_EQ(increment_mode, 0);
  EXPECT_EQ(engine_colour, WHITE);
  EXPECT_EQ(board[25], E_KING);
}

TEST_F(HandshakeTest, LevelForms) {
  struct Case {
    const char* line;
    int moves, minutes, increment, mode;
    double time;
  };
  const Case cases[] = {
      {"level 0 2 12", 120, 2, 12, 1, 120.0},
      {"level 40 0:30 0", 40, 0, -1, 0, 0.0},   // minutes:seconds counts whole minutes
      {"level", 120, 0, 0, 1, 0.0},             // nothing to read: the numbers are 0
      {"level 0", 120, 0, 0, 1, 0.0},
      {"level 99999999999 1 0", 2147483647, 1, -1, 0, 60.0},
      {"level -5 3 0", -5, 3, -1, 0, 180.0},
  };
  for (const Case& c : cases) {
    time_increment = -1;
    read_level(c.line);
    EXPECT_EQ(moves_per_control, c.moves) << c.line;
    EXPECT_EQ(minutes_per_control, c.minutes) << c.line;
    EXPECT_EQ(time_increment, c.increment) << c.line;
    EXPECT_EQ(increment_mode, c.mode) << c.line;
    EXPECT_DOUBLE_EQ(time_left, c.time) << c.line;
  }
  time_increment = 0;
}

TEST_F(HandshakeTest, ColourWords) {
  feed("black\ngo\n");
  pregame_handshake(session_);
  EXPECT_EQ(engine_colour, BLACK);
  feed("go\n");
  pregame_handshake(session_);
  EXPECT_EQ(engine_colour, WHITE);
  feed("white\ngo\n");
  pregame_handshake(session_);
  EXPECT_EQ(engine_colour, WHITE);
}

TEST_F(HandshakeTest, FirstMoveOfTheOpponentAndTheHistoryEntries) {
  feed("xboard\nprotover 1\nnonsense\ne2e4\n");
  pregame_handshake(session_);
  EXPECT_EQ(engine_colour, BLACK);
  EXPECT_EQ(history_count, 4);  // three unknown lines and the move line
  EXPECT_STREQ(opp_move_text[1], "e2e4");
  EXPECT_EQ(board[64], O_PAWN);  // real e4 on the rotated board
  EXPECT_EQ(board[84], EMPTY);
}

TEST_F(HandshakeTest, TheHandshakeNamesTheFrontEndThatTakesOver) {
  struct Case {
    const char* input;
    bool first_line_read;  // an earlier game of the session read the first line
    FrontEnd next;
    int lines_left;  // lines of the input the console did not read
  };
  const Case cases[] = {
      {"uci\nisready\n", false, FrontEnd::Uci, 1},
      {"uci\ngo\n", true, FrontEnd::Console, 0},  // "uci" after the first line is an unknown line
      {"xboard\nuci\ngo\n", false, FrontEnd::Console, 0},
      {"xboard\nprotover 2\nfeatures?\n", false, FrontEnd::Xboard2, 1},
      {"xboard\nprotover 3\n", true, FrontEnd::Xboard2, 0},
      {"xboard\nprotover 1\ngo\n", false, FrontEnd::Console, 0},
      {"protover x\ngo\n", false, FrontEnd::Console, 0},
  };
  for (const Case& c : cases) {
    session_ = ConsoleSession();
    session_.first_line_read = c.first_line_read;
    feed(c.input);
    EXPECT_EQ(pregame_handshake(session_), c.next) << c.input;
    EXPECT_TRUE(session_.first_line_read) << c.input;
    int left = 0;
    char line[LINE_SIZE];
    while (read_input_line(line, sizeof line)) ++left;
    EXPECT_EQ(left, c.lines_left) << c.input;
  }
}

TEST_F(HandshakeTest, QuitEndsWithoutARecordAndExitWritesOne) {
  feed("quit\n");
  try {
    pregame_handshake(session_);
    FAIL() << "quit returned";
  } catch (const ExitProcess& e) {
    EXPECT_EQ(e.status, 0);
  }
  EXPECT_FALSE(exists("chess.txt"));
  feed("exit\n");
  try {
    pregame_handshake(session_);
    FAIL() << "exit returned";
  } catch (const ExitProcess& e) {
    EXPECT_EQ(e.status, 0);
  }
  EXPECT_EQ(slurp(dir_ + "/chess.txt"),
            "[Event \"\"]\n[Site  \"\"]\n[Date \"\"]\n[White \"\"]\n[Black \"Tamsin vK.L.W 0.14\"]\n[Result \"\"]\n");
}

TEST_F(HandshakeTest, EndOfInputActsAsQuit) {
  feed("level 40 5 0\n");
  EXPECT_THROW(pregame_handshake(session_), ExitProcess);
  EXPECT_FALSE(exists("chess.txt"));
}

TEST_F(HandshakeTest, NewRestarts) {
  feed("new\n");
  EXPECT_THROW(pregame_handshake(session_), RestartGame);
}

TEST_F(HandshakeTest, TimeEasyHardAndHelpThroughTheParser) {
  engine_colour = WHITE;
  setup_position();
  list_replies();
  const CommandHandler driver = [this](const char* word, char* text) { driver_command(session_, word, text); };
  char line[] = "time 500";
  parse_move(line, &input_from, &input_to, driver);
  EXPECT_DOUBLE_EQ(time_left, 5.0);
  EXPECT_EQ(is_listed_reply(), 0);
  char bare[] = "time";
  parse_move(bare, &input_from, &input_to, driver);
  EXPECT_DOUBLE_EQ(time_left, 0.0);
  char easy[] = "easy";
  parse_move(easy, &input_from, &input_to, driver);
  EXPECT_EQ(pondering_enabled, 0);
  char hard[] = "hard";
  parse_move(hard, &input_from, &input_to, driver);
  EXPECT_EQ(pondering_enabled, 1);
  feed("");
  char help[] = "help";
  parse_move(help, &input_from, &input_to, driver);
  EXPECT_EQ(input_from, 0);
  EXPECT_EQ(output(),
            "\nEnter moves in algebraic notation, e.g e2e4\nFor kingside castling, enter O-O\n"
            "For queenside castling, enter O-O-O\n\nTo quit game, enter exit. Tamsin will then write the\n"
            "current game into a file, \"chess.txt\", then exit\n");
}

TEST(TakeBackWords, WholeLineOnly) {
  for (const char* w : {"undo", "UNDO", "remove", "REMOVE"}) EXPECT_TRUE(is_take_back_word(w));
  for (const char* w : {"undo ", "Undo", "removes", ""}) EXPECT_FALSE(is_take_back_word(w));
}

TEST_F(DriverFixture, CastlingRightsFollowTheEnginesRookAndKing) {
  struct Case {
    int colour, piece, from, rights_before, rights_after;
  };
  const Case cases[] = {
      {WHITE, E_ROOK, 28, 3, 2}, {WHITE, E_ROOK, 21, 3, 1}, {BLACK, E_ROOK, 28, 3, 1},
      {BLACK, E_ROOK, 21, 3, 2}, {WHITE, E_KING, 25, 3, 0}, {WHITE, E_ROOK, 22, 3, 3},
      {WHITE, E_ROOK, 28, 2, 2}, {WHITE, E_QUEEN, 21, 3, 3},
  };
  for (const Case& c : cases) {
    engine_colour = c.colour;
    castle_rights = c.rights_before;
    update_castle_rights(c.piece, c.from);
    EXPECT_EQ(castle_rights, c.rights_after) << c.colour << " " << c.piece << " " << c.from;
  }
  // An opponent capture on the rook's corner ends that rook's right.
  engine_colour = WHITE;
  setup_position();
  castle_rights = 3;
  opponent_move_rights(28);
  EXPECT_EQ(castle_rights, 2);
  board[21] = EMPTY;
  opponent_move_rights(21);  // no rook there any more: nothing changes
  EXPECT_EQ(castle_rights, 2);
  // A predicted reply that took the rook and came true: the board already
  // shows the opponent's piece on the corner.
  board[21] = O_BISHOP;
  opponent_capture_rights(21, E_ROOK);
  EXPECT_EQ(castle_rights, 0);
}

TEST_F(DriverFixture, RecordForBothColours) {
  engine_colour = BLACK;
  move_number = 1;
  std::strcpy(opp_move_text[1], "e2e4");
  std::strcpy(engine_move_text[1], "e7e5");
  ASSERT_TRUE(write_record("chess.txt"));
  EXPECT_EQ(slurp(dir_ + "/chess.txt"),
            "[Event \"\"]\n[Site  \"\"]\n[Date \"\"]\n[White \"\"]\n[Black \"Tamsin vK.L.W 0.14\"]\n[Result \"\"]\n"
            "1. e2e4 e7e5\n");
  engine_colour = WHITE;
  std::strcpy(engine_move_text[1], "d2d4");
  opp_move_text[1][0] = '\0';
  ASSERT_TRUE(write_record("chess.txt"));
  EXPECT_EQ(slurp(dir_ + "/chess.txt"),
            "[Event \"\"]\n[Site  \"\"]\n[Date \"\"]\n[White \"Tamsin vK.L.W 0.14\"]\n[Black \"\"]\n[Result \"\"]\n"
            "1. d2d4 \n");
  EXPECT_FALSE(write_record("no-such-dir/chess.txt"));
  EXPECT_FALSE(exists("no-such-dir"));
}

// A record file that is a symbolic link is replaced through the link: the
// link stays, its final target gets the record, no temporary file is left.
TEST_F(DriverFixture, RecordThroughASymbolicLink) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // (link, its target), made in order
    std::string target;                                      // the file that must hold the record
  };
  const Case cases[] = {
      {"relative", {{"chess.txt", "games/real.txt"}}, "games/real.txt"},
      {"absolute", {{"chess.txt", "@/games/real.txt"}}, "games/real.txt"},
      {"chain", {{"games/middle.txt", "real.txt"}, {"chess.txt", "games/middle.txt"}}, "games/real.txt"},
      {"dangling", {{"chess.txt", "games/new.txt"}}, "games/new.txt"},
  };
  engine_colour = WHITE;
  move_number = 1;
  std::strcpy(engine_move_text[1], "d2d4");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(std::system("rm -rf chess.txt games && mkdir games && echo old > games/real.txt"), 0);
    for (const auto& [link, target] : c.links) {
      const std::string to = target[0] == '@' ? dir_ + target.substr(1) : target;
      ASSERT_EQ(::symlink(to.c_str(), link.c_str()), 0);
    }
    ASSERT_TRUE(write_record("chess.txt"));
    struct stat st;
    ASSERT_EQ(::lstat("chess.txt", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_NE(slurp(dir_ + "/" + c.target).find("1. d2d4 \n"), std::string::npos);
    EXPECT_EQ(slurp(dir_ + "/chess.txt"), slurp(dir_ + "/" + c.target));
    EXPECT_TRUE(testing_support::temp_files_in(dir_).empty());
    EXPECT_TRUE(testing_support::temp_files_in(dir_ + "/games").empty());
  }
}

TEST_F(DriverFixture, UnwritableRecordEndsWithAnErrorStatus) {
  ASSERT_EQ(::mkdir("chess.txt", 0755), 0);  // a directory cannot be replaced by the record
  feed("");
  try {
    write_record_and_exit();
  } catch (const ExitProcess& e) {
    EXPECT_NE(e.status, 0);
  }
  EXPECT_EQ(errors(), "Couldn't open file \"chess.txt\" for writing!\n");
}

TEST_F(DriverFixture, DeadPositions) {
  using testing_support::place;
  struct Case {
    std::initializer_list<std::pair<int, int>> extra;
    bool dead;
  };
  const Case cases[] = {
      {{}, true},
      {{{44, E_KNIGHT}}, true},
      {{{44, O_BISHOP}}, true},
      {{{44, E_KNIGHT}, {45, E_KNIGHT}}, false},
      {{{44, E_BISHOP}, {66, O_BISHOP}}, true},   // same square colour
      {{{44, E_BISHOP}, {65, O_BISHOP}}, false},  // opposite colours
      {{{44, E_KNIGHT}, {65, O_BISHOP}}, false},
      {{{44, E_PAWN}}, false},
  };
  for (const Case& c : cases) {
    place(WHITE, {{21, E_KING}, {98, O_KING}});
    for (auto [sq, code] : c.extra) board[sq] = code;
    EXPECT_EQ(dead_position(), c.dead);
  }
}

TEST_F(DriverFixture, AllocateTimeExamples) {
  book_tries = 0;
  increment_mode = 1;
  time_left = 12;
  allocate_time();
  EXPECT_DOUBLE_EQ(time_target, 0.375);
  EXPECT_DOUBLE_EQ(time_hard_limit, 3.0);
  EXPECT_NEAR(time_soft_limit, 0.125, 1e-6);
  increment_mode = 0;
  moves_per_control = 40;
  minutes_per_control = 5;
  move_number = 41;
  time_left = 10;
  allocate_time();
  EXPECT_DOUBLE_EQ(time_left, 310.0);
  EXPECT_DOUBLE_EQ(time_target, std::min(310.0 / 41 * 2, 310.0 * 0.25));
  move_number = 0;
  time_left = 84;
  allocate_time();
  EXPECT_DOUBLE_EQ(time_target, 84.0 / 42 * 2);
  book_tries = 2;
  allocate_time();
  EXPECT_DOUBLE_EQ(time_target, 84.0 / 42 * 1.75 * 2);
  time_left = 0;
  allocate_time();
  EXPECT_EQ(time_target, 0);
  EXPECT_EQ(time_soft_limit, 0);
  EXPECT_EQ(time_hard_limit, 0);
  increment_mode = 1;
  book_tries = 0;
}

// The largest control "level" can give (its numbers saturate): the moves left
// in the control, plus one, are counted without overflow (the sanitizer build
// stops on a signed overflow).
TEST_F(DriverFixture, AllocateTimeWithTheLargestControl) {
  book_tries = 0;
  increment_mode = 0;
  moves_per_control = 2147483647;
  minutes_per_control = 0;
  time_left = 100;
  for (int n : {0, 1, 2}) {
    move_number = n;
    allocate_time();
    const double moves_left = 2147483647.0 - (n - 1) + 1;
    EXPECT_DOUBLE_EQ(time_target, 100.0 / moves_left * 2) << n;
  }
  increment_mode = 1;
}

TEST_F(DriverFixture, PositionHistoryRepetitionAndKeyText) {
  engine_colour = WHITE;
  setup_position();
  char text[KEY_TEXT_SIZE];
  position_key_text(text);
  EXPECT_STREQ(text, "%21I1J1K1L1M1K1J1I3N1N1N1N1N1N1N1N43Q1Q1Q1Q1Q1Q1Q1Q3R1S1T1U1V1T1S1R");
  record_position();
  record_position();
  EXPECT_EQ(repetition_count(), 1);  // the newest entry is not compared
  record_position();
  EXPECT_EQ(repetition_count(), 2);
  record_position();
  EXPECT_EQ(repetition_count(), 3);
  clear_position_history();
  for (int i = 0; i < 501; ++i) {
    board[55] = i == 0 ? E_KNIGHT : EMPTY;
    record_position();
  }
  EXPECT_EQ(history_count, 500);
  board[55] = E_KNIGHT;
  position_key_text(text);
  for (int n = 0; n < history_count; ++n) EXPECT_STRNE(position_history[n], text);
  // Decoding a key text gives the board back.
  board[55] = EMPTY;
  board[34] = EMPTY;
  board[54] = E_PAWN;
  position_key_text(text);
  setup_position();
  decode_position_key_text(text);
  EXPECT_EQ(board[34], EMPTY);
  EXPECT_EQ(board[54], E_PAWN);
  EXPECT_EQ(board[25], E_KING);
}

TEST_F(DriverFixture, TakeBackAtTheStartOfTheGame) {
  engine_colour = WHITE;
  setup_position();
  record_position();
  feed("");
  move_number = 1;
  take_back_pair(session_);
  EXPECT_EQ(output(), "couldn't undo a move - at start of game\n");
  EXPECT_EQ(move_number, 1);
}

TEST_F(DriverFixture, LineReaderHandlesLongSplitAndUnterminatedLines) {
  std::string input = std::string(100000, 'x') + "\n" + "e2e4\r\n" + "a\nb\nlast";
  feed(input);
  char buf[LINE_SIZE];
  ASSERT_TRUE(read_input_line(buf, sizeof buf));
  EXPECT_EQ(std::strlen(buf), static_cast<size_t>(LINE_SIZE - 1));
  ASSERT_TRUE(read_input_line(buf, sizeof buf));
  EXPECT_STREQ(buf, "e2e4");
  ASSERT_TRUE(input_line_ready());
  ASSERT_TRUE(read_input_line(buf, sizeof buf));
  EXPECT_STREQ(buf, "a");
  ASSERT_TRUE(read_input_line(buf, sizeof buf));
  EXPECT_STREQ(buf, "b");
  ASSERT_TRUE(read_input_line(buf, sizeof buf));
  EXPECT_STREQ(buf, "last");
  EXPECT_FALSE(read_input_line(buf, sizeof buf));
  EXPECT_TRUE(input_line_ready());  // end of input never blocks
  read_line_or_quit(buf, sizeof buf);
  EXPECT_STREQ(buf, "quit");
}

}  // namespace
}  // namespace tamsin
