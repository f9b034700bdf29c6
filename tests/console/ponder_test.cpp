// Thinking on the opponent's time: the predicted reply, the polling inside
// the ponder search, the input test and the take-back of a move pair.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "book/book.h"
#include "book/learn.h"
#include "core/board.h"
#include "engine/board_link.h"
#include "core/notation.h"
#include "movegen/replies.h"
#include "console/commands.h"
#include "console/game.h"
#include "console/game_end.h"
#include "console/record.h"
#include "core/position_history.h"
#include "io/io.h"
#include "console/poll.h"
#include "console/predict.h"
#include "driver_fixture.h"
#include "search/ordering.h"
#include "search/search_state.h"
#include "search/think.h"
#include "search/tt.h"

namespace tamsin {
namespace {

struct PonderTest : testing_support::DriverFixture {
  Prediction& pred_ = session_.game.prediction;
  void SetUp() override {
    DriverFixture::SetUp();
    clear_history_table();
    tt_clear();
    for (int i = 0; i < LEARN_ENTRIES; ++i) learn_key[i] = learn_score[i] = learn_from[i] = learn_to[i] = learn_depth[i] = 0;
    for (int i = 0; i < MAX_PLY; ++i) in_check[i] = null_move_made[i] = 0;
    for (auto& row : pv_from)
      for (int& v : row) v = 0;
    book_tries = 0;
    last_book_move = -100;  // outside the learning window: no learning file is written
    pondering = 1;
    pondering_enabled = 1;
    stop_search = 0;
    time_target = time_soft_limit = time_hard_limit = 1e9;
    elapsed = 0.0;
    clock_mark = clock_ms();
    pred_.from = pred_.to = 0;
    input_from = input_to = 0;
  }
  void TearDown() override {
    pondering = 0;
    pondering_enabled = 1;
    DriverFixture::TearDown();
  }

  // The position after the engine's move, the opponent to move, prepared as
  // the game loop leaves it before the prediction.
  void position(const char* fen, int colour) {
    feed("");  // output into the fixture's file
    std::string error;
    ASSERT_TRUE(set_position_from_fen(fen, colour, &error)) << error;
    scale_material();
    classify_endgame();
    ply = 1;
    depth_limit = 8;
    compute_keys();
    list_replies();
  }

  int sq(const char* text) {
    int32_t from = 0, to = 0;
    char buf[8];
    std::snprintf(buf, sizeof buf, "%s%s", text, "a1");
    parse_move(buf, &from, &to);
    return from;
  }
  void clear_output() {
    ASSERT_EQ(::ftruncate(out_fd_, 0), 0);
    ::lseek(out_fd_, 0, SEEK_SET);
  }
  std::string cells() const { return std::string(reinterpret_cast<const char*>(board), sizeof board); }
};

constexpr const char* kAfterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";

TEST_F(PonderTest, PredictionFromThePrincipalVariationIsPlayedAndTakenBack) {
  position(kAfterE4, WHITE);
  const std::string before = cells();
  pv_from[1][1] = sq("e7");
  pv_to[1][1] = sq("e5");
  predict_reply(pred_);
  EXPECT_EQ(output(), "Assumed e7e5\n\nPlease enter your move (or just enter to play e7e5)\n");
  EXPECT_EQ(board[sq("e5")], O_PAWN);
  EXPECT_EQ(board[sq("e7")], EMPTY);
  EXPECT_EQ(pondering, 1);
  take_back_prediction(pred_);
  EXPECT_EQ(cells(), before);
  EXPECT_EQ(pred_.from, sq("e7"));  // the prediction itself is kept
}

TEST_F(PonderTest, NoPredictionWhileTheBookIsInUse) {
  position(kAfterE4, WHITE);
  const std::string before = cells();
  pv_from[1][1] = sq("e7");
  pv_to[1][1] = sq("e5");
  book_tries = 1;
  predict_reply(pred_);
  EXPECT_EQ(output(), "\nPlease enter your move (or just enter to play ?)\n");
  EXPECT_EQ(cells(), before);
  EXPECT_EQ(pred_.from, 0);
}

TEST_F(PonderTest, KingMoveAndPromotionAreRestored) {
  struct Case {
    const char* fen;
    const char* from;
    const char* to;
    int on_to;  // the code the prediction leaves on its square
  };
  const Case cases[] = {
      {"8/8/8/8/8/8/8/K1k5 b - - 0 1", "c1", "d2", O_KING},
      {"8/8/8/8/8/7K/p7/2k5 b - - 0 1", "a2", "a1", O_QUEEN},
  };
  for (const Case& c : cases) {
    {
      SCOPED_TRACE(c.fen);
      position(c.fen, WHITE);
      const std::string before = cells();
      const int king_before = opp_king_sq;
      pv_from[1][1] = sq(c.from);
      pv_to[1][1] = sq(c.to);
      predict_reply(pred_);
      EXPECT_EQ(board[sq(c.to)], c.on_to);
      if (c.on_to == O_KING) {
        EXPECT_EQ(opp_king_sq, sq(c.to));
      }
      take_back_prediction(pred_);
      EXPECT_EQ(cells(), before);
      EXPECT_EQ(opp_king_sq, king_before);
    }
  }
}

TEST_F(PonderTest, UnplayablePrincipalVariationFallsBackToAShortSearch) {
  // Black to move can take the white queen on d5 with its pawn; the
  // principal variation names a move of a piece that is not there.
  position("4k3/8/4p3/3Q4/8/8/8/4K3 b - - 0 1", WHITE);
  pv_from[1][1] = sq("a7");
  pv_to[1][1] = sq("a6");
  depth_limit = 11;
  predict_reply(pred_);
  EXPECT_EQ(output(), "Assumed e6d5\n\nPlease enter your move (or just enter to play e6d5)\n");
  EXPECT_EQ(depth_limit, 11);
  EXPECT_EQ(pondering, 1);
  EXPECT_EQ(ply, 1);
}

TEST_F(PonderTest, StalemateGivesNoPrediction) {
  // Every pseudo-legal reply puts the king in check: the reply search's line
  // holds one of them, which the check of the king refuses.
  position("7k/8/6Q1/8/8/8/8/K7 b - - 0 1", WHITE);
  std::string before = cells();
  predict_reply(pred_);
  EXPECT_EQ(output(), "\nPlease enter your move (or just enter to play ?)\n");
  EXPECT_EQ(cells(), before);
  EXPECT_EQ(pred_.from, 0);
}

TEST_F(PonderTest, AfterAMateOnlyThePromptIsPrinted) {
  position("7k/6Q1/5K2/8/8/8/8/8 b - - 0 1", WHITE);
  const std::string before = cells();
  predict_reply(pred_);
  EXPECT_EQ(output(), "\nPlease enter your move (or just enter to play ?)\n");
  EXPECT_EQ(cells(), before);
  EXPECT_EQ(pred_.from, 0);
}

// The poll while pondering, for the engine playing white after its move 3:
// move_number is 4 during the ponder search, the prediction e7e5 is on the board.
struct PollCase {
  const char* input;
  int stop;               // stop_search afterwards
  bool confirmed;         // the prediction came true
  const char* printed;    // output expected (besides the help text)
  const char* opp_text;   // opp_move_text[3] afterwards
};

TEST_F(PonderTest, PollReadsLinesInsideTheSearch) {
  const PollCase cases[] = {
      {"\n", 0, true, "You're playing e7e5? Ok..\n0 0 0 0 ?\n", "e7e5"},
      {"e7e5\n", 0, true, "0 0 0 0 ?\n", "e7e5"},
      {"xyz\ntime 500\ne7e5\n", 0, true, "0 0 0 0 ?\n", "e7e5"},
      {"d7d5\n", 1, false, "", "d7d5"},
      {"undo\n", 2, false, "", ""},
      {"undo \nREMOVE\n", 2, false, "", ""},
  };
  for (const PollCase& c : cases) {
    SCOPED_TRACE(c.input);
    SetUp();
    position(kAfterE4, WHITE);
    move_number = 4;
    pred_.from = sq("e7");
    pred_.to = sq("e5");
    apply_move(pred_.from, pred_.to);
    pv_from[1][1] = sq("g1");
    pv_to[1][1] = sq("f3");
    feed(c.input);
    clear_output();
    poll_input(session_);
    EXPECT_EQ(stop_search, c.stop);
    EXPECT_EQ(output(), c.printed);
    EXPECT_STREQ(opp_move_text[3], c.opp_text);
    EXPECT_EQ(move_number, c.confirmed ? 5 : 4);
    EXPECT_EQ(pondering, c.confirmed ? 0 : 1);
    if (c.confirmed) {
      EXPECT_EQ(pred_.from, sq("g1"));  // the next prediction: second move of the running search's line
      EXPECT_EQ(pred_.to, sq("f3"));
    }
    TearDown();
  }
}

TEST_F(PonderTest, PollIgnoresInputOnceTheSearchIsStoppingAndWaitsForWholeLines) {
  position(kAfterE4, WHITE);
  move_number = 4;
  feed("e7e5\n");
  stop_search = 1;
  poll_input(session_);
  EXPECT_EQ(input_from, 0);
  // A pipe holding half a line: nothing is read and the search goes on.
  stop_search = 0;
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  set_io_fds(fds[0], out_fd_, err_fd_);
  ASSERT_EQ(::write(fds[1], "e7", 2), 2);
  EXPECT_EQ(input_waiting(), 0);
  poll_input(session_);
  EXPECT_EQ(stop_search, 0);
  ASSERT_EQ(::write(fds[1], "e5\n", 3), 3);
  EXPECT_EQ(input_waiting(), 1);
  pred_.from = sq("d7");
  pred_.to = sq("d5");
  poll_input(session_);
  EXPECT_EQ(stop_search, 1);  // another reply than the prediction
  EXPECT_EQ(input_from, sq("e7"));
  EXPECT_EQ(input_to, sq("e5"));
  EXPECT_EQ(input_waiting(), 0);
  // Disabled pondering: input always counts as waiting.
  pondering_enabled = 0;
  EXPECT_EQ(input_waiting(), 1);
  pondering_enabled = 1;
  // End of input counts as waiting (the read then gives "quit").
  ::close(fds[1]);
  EXPECT_EQ(input_waiting(), 1);
  set_io_fds(in_fd_, out_fd_, err_fd_);
  ::close(fds[0]);
  // A failing test counts as waiting too.
  set_io_fds(987, out_fd_, err_fd_);
  EXPECT_EQ(input_waiting(), 1);
}

TEST_F(PonderTest, UnderPromotionStopsTheSearchTheQueenConfirms) {
  for (const char* line : {"e7e8n\n", "e7e8\n", "e7e8q\n"}) {
    SCOPED_TRACE(line);
    SetUp();
    // Engine black: White's pawn on e7 is the opponent's.
    position("1k6/4P3/8/8/8/8/8/K7 w - - 0 1", BLACK);
    move_number = 4;
    pred_.from = sq("e7");
    pred_.to = sq("e8");
    feed(line);
    poll_input(session_);
    const bool queen = line[4] != 'n';
    EXPECT_EQ(stop_search, queen ? 0 : 1);
    EXPECT_EQ(pondering, queen ? 0 : 1);
    EXPECT_STREQ(opp_move_text[4], "e7e8");  // engine black: White's move 4 comes before the engine's move 4
    TearDown();
  }
}

TEST_F(PonderTest, ConfirmationAfterALongPonderMovesAtOnce) {
  for (int enabled : {1, 0}) {
    SCOPED_TRACE(enabled);
    SetUp();
    position(kAfterE4, WHITE);
    move_number = 4;
    pred_.from = sq("e7");
    pred_.to = sq("e5");
    pondering_enabled = enabled;
    time_target = 1.0;
    clock_mark = clock_ms() - 2500;  // 2 whole seconds since the ponder search began
    feed("e7e5\n");
    poll_input(session_);
    EXPECT_EQ(output(), "making move straight away..\n0 0 0 0 ?\n");
    EXPECT_EQ(stop_search, enabled);
    EXPECT_EQ(elapsed, 0.0);
    EXPECT_EQ(node_count, 0);
    EXPECT_GE(clock_mark, clock_ms() - 100);
    TearDown();
  }
}

TEST_F(PonderTest, ExitAndNewInsideTheSearch) {
  position(kAfterE4, WHITE);
  std::strcpy(engine_move_text[1], "e2e4");
  std::strcpy(opp_move_text[1], "c7c5");
  std::strcpy(engine_move_text[2], "g1f3");
  move_number = 3;  // pondering after the engine's move 2
  feed("new\n");
  EXPECT_THROW(poll_input(session_), RestartGame);
  feed("exit\n");
  EXPECT_THROW(poll_input(session_), ExitProcess);
  // The record ends with the engine's move 2: no line for move 3.
  EXPECT_EQ(slurp(dir_ + "/chess.txt"),
            "[Event \"\"]\n[Site  \"\"]\n[Date \"\"]\n[White \"Tamsin vK.L.W 0.14\"]\n[Black \"\"]\n[Result \"\"]\n"
            "1. e2e4 c7c5\n2. g1f3 \n");
  // End of input is "quit".
  feed("");
  EXPECT_THROW(poll_input(session_), ExitProcess);
}

TEST_F(PonderTest, RecordLastLineForBothColoursWhilePondering) {
  engine_colour = BLACK;
  std::strcpy(opp_move_text[1], "e2e4");
  std::strcpy(engine_move_text[1], "e7e5");
  move_number = 2;  // pondering after the engine's move 1
  EXPECT_EQ(record_last_line(), 1);
  std::strcpy(opp_move_text[2], "d2d4");  // White's move 2 is played
  EXPECT_EQ(record_last_line(), 2);
  move_number = 0;
  EXPECT_EQ(record_last_line(), 0);
}

TEST_F(PonderTest, TakeBackPairRemovesTheTwoMovesFromTheRecord) {
  engine_colour = WHITE;
  setup_position();
  const char* engine[] = {"e2e4", "g1f3", "f1c4"};
  const char* opp[] = {"e7e5", "b8c6"};
  char after_move_2[KEY_TEXT_SIZE] = "";
  for (int n = 1; n <= 3; ++n) {
    board[30 + n] = EMPTY;  // a different board after each engine move
    record_position();
    if (n == 2) position_key_text(after_move_2);
    std::strcpy(engine_move_text[n], engine[n - 1]);
    if (n < 3) std::strcpy(opp_move_text[n], opp[n - 1]);
  }
  move_number = 3;
  feed("");
  take_back_pair(session_);
  EXPECT_EQ(output(), "");
  EXPECT_EQ(move_number, 2);
  EXPECT_EQ(history_count, 2);
  char now[KEY_TEXT_SIZE];
  position_key_text(now);
  EXPECT_STREQ(now, after_move_2);
  EXPECT_STREQ(engine_move_text[3], "");
  EXPECT_STREQ(opp_move_text[2], "");
  EXPECT_STREQ(opp_move_text[1], "e7e5");
  EXPECT_EQ(record_last_line(), 2);
}

TEST_F(PonderTest, TakeBackNeverGoesBeforeTheGame) {
  // Engine black, the opponent's first move read in the handshake after two
  // lines that are no moves: three entries of the start position.
  engine_colour = BLACK;
  setup_position();
  char start[KEY_TEXT_SIZE];
  position_key_text(start);
  feed("xyz\nabc\ne2e4\n");
  pregame_handshake(session_);
  ASSERT_EQ(engine_colour, BLACK);
  ASSERT_EQ(history_count, 3);
  // The engine's move 1.
  move_number = 1;
  board[sq("e5")] = board[sq("e7")];
  board[sq("e7")] = EMPTY;
  std::strcpy(engine_move_text[1], "e7e5");
  record_position();
  take_back_pair(session_);
  EXPECT_EQ(move_number, 0);
  char now[KEY_TEXT_SIZE];
  position_key_text(now);
  EXPECT_STREQ(now, start);
  EXPECT_STREQ(opp_move_text[1], "");
  EXPECT_STREQ(engine_move_text[1], "");
  // Nothing before the opponent's first move, whatever the history holds.
  clear_output();
  take_back_pair(session_);
  EXPECT_EQ(output(), "couldn't undo a move - at start of game\n");
  EXPECT_EQ(move_number, 0);

  // Engine white through "go" after a line that is no move: one entry from
  // the handshake, but the engine's first move cannot be taken back.
  clear_position_history();
  feed("xyz\ngo\n");
  pregame_handshake(session_);
  ASSERT_EQ(engine_colour, WHITE);
  move_number = 1;
  record_position();
  clear_output();
  take_back_pair(session_);
  EXPECT_EQ(output(), "couldn't undo a move - at start of game\n");
  EXPECT_EQ(move_number, 1);
  EXPECT_EQ(history_count, 2);
}

}  // namespace
}  // namespace tamsin
