// Sessions at the --board console through the real binary: the game's end
// announced with its result, the games archived in games.pgn (read back by
// pgn-extract), the words a person uses mid-game, Enter alone, take-backs.
// The engine's moves come from an own book in the scratch directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/game_e2e_fixture.h"

namespace tamsin {
namespace {

class BoardSession : public GameE2E {
 protected:
  EngineRun session(int engine, const std::vector<std::string>& book, const std::string& input) {
    write_script_book(engine, book);
    return run("easy\n" + std::string(engine == WHITE ? "go\n" : "") + input, {"--board"});
  }

  static bool has(const EngineRun& r, const std::string& line) { return find(r.out, line) >= 0; }

  static std::string text(const EngineRun& r) {
    std::string s;
    for (const std::string& line : r.out) s += line + "\n";
    return s;
  }

  // The checks of EnterPlaysOnlyTheShownMoveAndHintNamesIt on one session.
  static void expect_enter_plays_the_shown_move(const EngineRun& r) {
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r, "No hint: Tamsin expects no particular move from you here")) << text(r);
    // The first Enter (after the book move) played nothing: 2. a3 came next.
    EXPECT_GE(find(r.out, "Black to move; last move: 2. a3"), 0) << text(r);
    int played = 0;
    for (size_t i = 0; i < r.out.size(); ++i) {
      const std::string& line = r.out[i];
      if (line.rfind("Enter alone plays ", 0) != 0) continue;
      const std::string move = line.substr(18, line.find(',') - 18);
      // The hint and the Enter that follow name and play it, unless the input
      // ended first.
      int next = -1;
      for (size_t k = i; k < r.out.size() && next < 0; ++k)
        if (r.out[k].rfind("Black to move; last move: ", 0) == 0) next = static_cast<int>(k);
      if (next < 0) continue;
      const int hint = find(r.out, "Hint: " + move, static_cast<int>(i));
      EXPECT_TRUE(hint >= 0 && hint < next) << line << "\n" << text(r);
      EXPECT_NE(r.out[next].find(". " + move), std::string::npos) << r.out[next] << " after " << line;
      ++played;
    }
    EXPECT_GE(played, 2) << text(r);
  }

  // pgn-extract's output and messages for `args` run in the scratch directory.
  std::string pgn_extract(const std::string& args) {
    const std::string command = "cd '" + dir_ + "' && PATH=\"$PATH:/usr/games\" pgn-extract " + args + " 2>&1";
    std::FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) return "";
    std::string s;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) s.append(buf, n);
    EXPECT_EQ(::pclose(p), 0) << "pgn-extract " << args << ":\n" << s;
    return s;
  }
};

const std::vector<std::string> kFoolsMate = {"f2f3", "e7e5", "g2g4", "d8h4"};

TEST_F(BoardSession, FoolsMateIsAnnouncedRefusesMovesAndIsArchived) {
  const EngineRun r = session(BLACK, kFoolsMate, "f3\ng4\nd4\nundo\nboard\nexit\n");
  EXPECT_EQ(r.status, 0);
  const int mate = find(r.out, "Checkmate: Tamsin wins 0-1");
  ASSERT_GE(mate, 0) << text(r);
  EXPECT_EQ(r.out[mate + 1],
            "The game is over: \"new\" starts another, \"undo\" takes back your last move and Tamsin's, \"exit\" ends.");
  EXPECT_TRUE(has(r, "Tamsin plays 2... Qh4#, checkmate")) << text(r);
  EXPECT_GE(find(r.out, "No more moves: Checkmate, 0-1. Type \"new\", \"undo\" or \"exit\"", mate), 0) << text(r);
  // The take-back after the end goes on with the game from 2. g4's position.
  EXPECT_GE(find(r.out, "FEN: rnbqkbnr/pppp1ppp/8/4p3/8/5P2/PPPPP1PP/RNBQKBNR w KQkq e6 0 2", mate), 0) << text(r);
  EXPECT_EQ(r.err, "");  // no learning file yet, and no message about it

  const std::string archive = slurp(dir_ + "/games.pgn");
  EXPECT_NE(archive.find("[Result \"0-1\"]\n"), std::string::npos) << archive;
  EXPECT_NE(archive.find("\n1. f3 e5 2. g4 Qh4# {Checkmate} 0-1\n"), std::string::npos) << archive;
  // pgn-extract finds the game, finds it ends in mate and keeps its result.
  const std::string mated = pgn_extract("-s -M --fixresulttags games.pgn");
  EXPECT_NE(mated.find("[Result \"0-1\"]"), std::string::npos) << mated;
  EXPECT_NE(mated.find("Qh4#"), std::string::npos) << mated;
  // The take-back's game was left at exit: archived again, unfinished.
  EXPECT_NE(archive.find("\n1. f3 e5 {Game left unfinished} *\n"), std::string::npos) << archive;
  const std::string report = pgn_extract("-r games.pgn");
  EXPECT_NE(report.find("2 games matched out of 2"), std::string::npos) << report;

  // Another session in the same folder adds its game after the others.
  const EngineRun again = session(BLACK, kFoolsMate, "f3\ng4\nexit\n");
  EXPECT_EQ(again.status, 0);
  const std::string both = slurp(dir_ + "/games.pgn");
  EXPECT_EQ(both.substr(0, archive.size()), archive);
  EXPECT_NE(pgn_extract("-r games.pgn").find("3 games matched out of 3"), std::string::npos);
}

// The person mates: Tamsin, to move, makes no move; undo takes back the
// person's mating move only, and the game goes on from there.
TEST_F(BoardSession, ThePersonsMateEndsTheGameBeforeTamsinMoves) {
  const EngineRun r = session(WHITE, {"f2f3", "e7e5", "g2g4"}, "e5\nQh4\nNf6\nundo\nd5\nexit\n");
  EXPECT_EQ(r.status, 0);
  const int mate = find(r.out, "Checkmate: you win 0-1");
  ASSERT_GE(mate, 0) << text(r);
  EXPECT_EQ(r.out[mate + 1], "The game is over: \"new\" starts another, \"undo\" takes back your last move, \"exit\" ends.");
  EXPECT_TRUE(has(r, "No more moves: Checkmate, 0-1. Type \"new\", \"undo\" or \"exit\"")) << text(r);
  EXPECT_GE(find(r.out, "Black to move; last move: 2. g4", mate), 0) << text(r);
  EXPECT_GE(find(r.out, "White to move; last move: 2... d5", mate), 0) << text(r);
  // Tamsin answered 2... d5 with a move of its own, and resigned nothing.
  bool moved = false;
  for (size_t i = static_cast<size_t>(mate); i < r.out.size(); ++i) moved = moved || r.out[i].rfind("Tamsin plays 3. ", 0) == 0;
  EXPECT_TRUE(moved) << text(r);
  EXPECT_FALSE(has(r, "resign"));
  const std::string archive = slurp(dir_ + "/games.pgn");
  EXPECT_NE(archive.find("[White \"Tamsin "), std::string::npos) << archive;
  EXPECT_NE(archive.find("1. f3 e5 2. g4 Qh4# {Checkmate} 0-1"), std::string::npos) << archive;
}

// The knights go out and back until the start position stands a third time:
// by Tamsin's move when it plays Black, by the person's when it plays White.
const std::vector<std::string> kKnights = {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"};

TEST_F(BoardSession, RepetitionEndsTheGameWhicheverSideRepeats) {
  const EngineRun black = session(BLACK, kKnights, "Nf3\nNg1\nNf3\nNg1\nNf3\nexit\n");
  EXPECT_GE(find(black.out, "Draw by threefold repetition: drawn, 1/2-1/2"), 0) << text(black);
  EXPECT_GE(find(black.out, "No more moves: Draw by threefold repetition, 1/2-1/2. Type \"new\", \"undo\" or \"exit\""), 0);
  const std::string archive = slurp(dir_ + "/games.pgn");
  EXPECT_NE(archive.find("[Result \"1/2-1/2\"]"), std::string::npos) << archive;
  EXPECT_NE(archive.find("4. Ng1 Ng8 {Draw by threefold repetition}"), std::string::npos) << archive;
  EXPECT_NE(pgn_extract("-s --repetition games.pgn").find("4. Ng1 Ng8"), std::string::npos);

  // Tamsin White: the person's 4... Ng8 repeats; undo takes it back and the
  // person plays on with another move.
  const EngineRun white = session(WHITE, kKnights, "Nf6\nNg8\nNf6\nNg8\nundo\nNc6\nexit\n");
  const int draw = find(white.out, "Draw by threefold repetition: drawn, 1/2-1/2");
  ASSERT_GE(draw, 0) << text(white);
  EXPECT_LT(find(white.out, "move g1f3", draw), 0) << "Tamsin moved in a drawn position";
  EXPECT_GE(find(white.out, "Black to move; last move: 4. Ng1", draw), 0) << text(white);
  EXPECT_GE(find(white.out, "White to move; last move: 4... Nc6", draw), 0) << text(white);
}

TEST_F(BoardSession, ResignationAndADrawOfferInTheBook) {
  const EngineRun r = session(BLACK, {"e2e4", "e7e5", "g1f3", "b8c6"}, "e4\ndraw\nresign\nNf3\nexit\n");
  EXPECT_TRUE(has(r, "Tamsin declines the draw and plays on")) << text(r);
  EXPECT_TRUE(has(r, "You resign: Tamsin wins 0-1")) << text(r);
  EXPECT_TRUE(has(r, "No more moves: Resignation, 0-1. Type \"new\", \"undo\" or \"exit\"")) << text(r);
  EXPECT_NE(slurp(dir_ + "/games.pgn").find("1. e4 e5 {Resignation} 0-1\n"), std::string::npos);
  // Before any move there is nothing to resign.
  const EngineRun early = session(BLACK, {}, "resign\nexit\n");
  EXPECT_TRUE(has(early, "The game has not started: type your move, or \"go\" to let Tamsin play White"));
  EXPECT_EQ(slurp(dir_ + "/games.pgn").find("[Event", 1), std::string::npos) << "a game without moves was archived";
}

// Tamsin accepts a draw when its own search scores the position level or
// worse for it: here its 1. f3 and 2. g4 (from the book) leave it worse
// whatever it finds at depth 3. Its book moves carry no score, so an offer
// before it has searched is declined.
TEST_F(BoardSession, DrawAcceptedWhenTamsinStandsNoBetter) {
  const EngineRun r = session(WHITE, {"f2f3", "e7e5", "g2g4"}, "depth 3\ne5\ndraw\nNc6\ndraw\nd6\nexit\n");
  const int declined = find(r.out, "Tamsin declines the draw and plays on");
  ASSERT_GE(declined, 0) << text(r);
  const int accepted = find(r.out, "Tamsin accepts the draw", declined);
  ASSERT_GE(accepted, 0) << text(r);
  EXPECT_EQ(r.out[accepted + 1], "Draw agreed: drawn, 1/2-1/2");
  EXPECT_TRUE(has(r, "No more moves: Draw agreed, 1/2-1/2. Type \"new\", \"undo\" or \"exit\"")) << text(r);
  const std::string archive = slurp(dir_ + "/games.pgn");
  EXPECT_NE(archive.find(" Nc6 3. "), std::string::npos) << archive;
  EXPECT_NE(archive.find("{Draw agreed} 1/2-1/2"), std::string::npos) << archive;
}

// "go" hands Tamsin White and says so; the older console's "black", which
// had Black move first, is refused.
TEST_F(BoardSession, SidesBeforeTheFirstMove) {
  const EngineRun r = session(BLACK, {}, "black\ngo\nexit\n");
  const int refused = find(r.out, "White moves first: type your move to play White, or \"go\" to let Tamsin play White");
  ASSERT_GE(refused, 0) << text(r);
  const int sides = find(r.out, "You play Black, Tamsin plays White.", refused);
  ASSERT_GE(sides, 0) << text(r);
  bool white_moved = false;
  for (size_t i = static_cast<size_t>(sides); i < r.out.size(); ++i)
    white_moved = white_moved || r.out[i].rfind("Tamsin plays 1. ", 0) == 0;
  EXPECT_TRUE(white_moved) << text(r);
  // Seen from Black's side once Tamsin has White.
  EXPECT_TRUE(has(r, "    h g f e d c b a")) << text(r);
}

// The words a person uses once the game is under way, each confirmed.
TEST_F(BoardSession, HelpDepthLevelAndTimeMidGame) {
  const EngineRun r = session(BLACK, {"e2e4", "e7e5"},
                              "e4\nhelp\ndepth 3\nlevel 40 5 0\ntime 6000\nlevel 0 2 1\ndepth off\ndepth 0\nexit\n");
  EXPECT_EQ(r.status, 0);
  const int start = find(r.out, "Tamsin plays 1... e5, book move");
  ASSERT_GE(start, 0) << text(r);
  const int help = find(r.out, "or in coordinates (e2e4, e2-e4, e7e8n). Words:", start);
  ASSERT_GE(help, 0) << text(r);
  for (const char* word : {"Enter", "board", "flip", "hint", "undo", "go", "level M B I", "time N",
                           "depth N", "easy, hard", "draw", "resign", "new", "exit, quit", "help"}) {
    bool listed = false;
    for (size_t i = static_cast<size_t>(help); i < r.out.size(); ++i)
      listed = listed || r.out[i].rfind(std::string("  ") + word + " ", 0) == 0;
    EXPECT_TRUE(listed) << word << " is not in the help";
  }
  const char* answers[] = {
      "Depth: Tamsin searches at most 3 plies a move",
      "Time control: 40 moves in 5 minutes; Tamsin's clock 5:00",
      "Tamsin's clock: 1:00",
      "Time control: 2 minutes for the game plus 1 second a move; Tamsin's clock 2:00",
      "Depth: no limit, the clock decides",
      "Write depth N (N from 1 to 49) or depth off",
  };
  int at = help;
  for (const char* answer : answers) {
    at = find(r.out, answer, at);
    EXPECT_GE(at, 0) << answer << "\n" << text(r);
    if (at < 0) return;
  }
  // The start states the side, the way to move and the time control.
  EXPECT_TRUE(has(r, "You play White, Tamsin plays Black. Type your move (e4, Nf3, O-O or e2e4),"));
  EXPECT_GE(find(r.out, "Time: no clock set: Tamsin moves almost at once (\"level 40 5 0\" gives 40 "
                        "moves in 5 minutes)"),
            0);
}

// Once Tamsin searches and ponders, it shows the reply it expects: "hint"
// names it and Enter alone plays it. Before any is shown (after a book move,
// and while Tamsin still looks for book moves, twice here) Enter does
// nothing. 2. a3 and 3. h3 are legal whatever Black plays.
// With "depth 1" the search on the person's time ends before Enter is read.
TEST_F(BoardSession, EnterPlaysOnlyTheShownMoveAndHintNamesIt) {
  for (const char* setting : {"", "depth 1\n"}) {
    SCOPED_TRACE(setting);
    std::string input = std::string(setting) + "e4\n\nhint\na3\nh3\n";
    for (int i = 0; i < 6; ++i) input += "hint\n\n";
    const EngineRun r = session(BLACK, {"e2e4", "e7e5"}, input + "exit\n");
    expect_enter_plays_the_shown_move(r);
  }
}

// A take-back returns to the position as it stood: the same FEN, the same
// move in standard notation, in --board mode and through the word "board".
TEST_F(BoardSession, TakeBackShowsThePositionAsItStood) {
  const std::vector<std::string> book = {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "g8f6"};
  const std::string fen = "FEN: r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
  const std::string status = "White to move; last move: 2... Nc6";
  const EngineRun shown = session(BLACK, book, "e4\nNf3\nBb5\nremove\nexit\n");
  const int taken = find(shown.out, "FEN: r1bqkb1r/pppp1ppp/2n2n2/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
  ASSERT_GE(taken, 0) << text(shown);
  EXPECT_GE(find(shown.out, fen, taken), 0) << text(shown);
  EXPECT_GE(find(shown.out, status, taken), 0) << text(shown);
  write_script_book(BLACK, book);
  const EngineRun plain = run("easy\ne2e4\ng1f3\nf1b5\nremove\nboard\nexit\n");
  EXPECT_EQ(plain.out.end()[-1], fen) << text(plain);
  EXPECT_EQ(plain.out.end()[-2], status) << text(plain);
}

}  // namespace
}  // namespace tamsin
