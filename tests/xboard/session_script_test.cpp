// Protocol-2 sessions run in process on scripts: the GUI's lines go through a
// pipe that stays open (so a read waits as it would for a GUI), the
// session's lines into a file. Each script says what the engine must and
// must not do: no move and no pondering after a result line, a move only
// after "go" in force mode, and a take-back in each state of the session.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "io/io.h"
#include "rules/chess.h"
#include "engine/seam_settings.h"
#include "scratch_dir.h"
#include "xboard/session.h"

namespace tamsin::xboard {
namespace {

class XboardScript : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(scratch_.create("xboard-script", true));
    ASSERT_EQ(::pipe(pipe_), 0);
    out_fd_ = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(out_fd_, 0);
    set_io_fds(pipe_[0], out_fd_, out_fd_);
    set_chatter_muted(true);
    testing_support::start_quiet_seam();
  }
  void TearDown() override {
    set_io_fds(0, 1, 2);
    set_chatter_muted(false);
    ::close(pipe_[0]);
    ::close(pipe_[1]);
    ::close(out_fd_);
    testing_support::restore_seam_settings();
    scratch_.remove();
  }

  // Lines the session will read next (during a search or after it).
  void send(const std::string& lines) {
    ASSERT_EQ(::write(pipe_[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  }
  // Lines the session executes one by one, outside any search.
  void execute(Session& s, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) ASSERT_TRUE(s.execute(line)) << line;
  }
  // Starts the next script's output afresh.
  void clear_output() {
    ASSERT_EQ(::ftruncate(out_fd_, 0), 0);
    ASSERT_EQ(::lseek(out_fd_, 0, SEEK_SET), 0);
  }
  std::string output() const {
    std::ifstream f(scratch_.path + "/out.txt");
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  // The session's lines from `from` on that begin with "move ".
  std::vector<std::string> move_lines(size_t from = 0) const {
    std::vector<std::string> moves;
    std::istringstream lines(output().substr(from));
    std::string line;
    while (std::getline(lines, line))
      if (line.rfind("move ", 0) == 0) moves.push_back(line.substr(5));
    return moves;
  }
  // Ends the session; the seam's game then holds the session's game.
  std::string game_after_quit(Session& s) {
    EXPECT_FALSE(s.execute("quit"));
    std::string all;
    for (const rules::Move& m : engine::game_moves()) {
      if (!all.empty()) all += ' ';
      all += rules::move_to_uci(m);
    }
    return all;
  }

  testing_support::ScratchDir scratch_;
  int pipe_[2] = {-1, -1};
  int out_fd_ = -1;
};

// The engine plays black: after the opponent's e2e4 it moves and holds a
// prediction of the reply to ponder on.
void engine_replies_to_e4(XboardScript& t, Session& s) {
  t.execute(s, {"new", "hard", "sd 2", "e2e4"});
  ASSERT_TRUE(s.step());
  ASSERT_EQ(t.move_lines().size(), 1u);
}

TEST_F(XboardScript, AfterAResultLineNoMoveAndNoPondering) {
  {
    // The result comes after the engine's move: the next line is read as a
    // line, not inside a ponder search (which would have played the
    // predicted reply on the seam's board before reading it).
    Session s;
    engine_replies_to_e4(*this, s);
    execute(s, {"result 1-0 {White resigns... for the test}", "hint"});
    ASSERT_NE(output().find("\nHint: "), std::string::npos) << "no prediction held: " << output();
    const size_t before = output().size();
    send("ping 1\nforce\n");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(engine::game_moves().size(), 2u) << "a ponder search began after the result";
    EXPECT_EQ(output().substr(before), "pong 1\n");
    ASSERT_TRUE(s.step());  // "force"
  }
  clear_output();
  {
    // The result comes before the engine's move: the engine to move, but the
    // game is over.
    Session s;
    execute(s, {"new", "sd 2", "e2e4", "result 0-1 {White resigns}", "ping 2"});
    send("ping 3\n");
    ASSERT_TRUE(s.step());
    EXPECT_TRUE(move_lines().empty());
    EXPECT_EQ(output(), "pong 2\npong 3\n");
    EXPECT_EQ(game_after_quit(s), "e2e4");
  }
  clear_output();
  {
    // The result comes while the engine thinks on its move: no move.
    Session s;
    execute(s, {"new", "sd 30", "e2e4"});
    send("result 1/2-1/2 {Draw agreed}\nping 4\n");
    ASSERT_TRUE(s.step());  // the search, ended by the result line
    ASSERT_TRUE(s.step());  // the result line
    ASSERT_TRUE(s.step());  // the ping
    EXPECT_TRUE(move_lines().empty()) << output();
    EXPECT_EQ(output(), "pong 4\n");
  }
}

TEST_F(XboardScript, ForceThenGo) {
  Session s;
  execute(s, {"new", "sd 2", "force", "e2e4", "e7e5", "ping 1"});
  EXPECT_EQ(output(), "pong 1\n");  // in force mode neither side's move is the engine's
  execute(s, {"go"});
  ASSERT_TRUE(s.step());
  const std::vector<std::string> moves = move_lines();
  ASSERT_EQ(moves.size(), 1u) << output();
  rules::Position pos = rules::start_position();
  rules::Move m;
  for (const char* text : {"e2e4", "e7e5"}) {
    ASSERT_TRUE(rules::parse_uci_move(pos, text, &m));
    rules::make_move(pos, m);
  }
  EXPECT_TRUE(rules::parse_uci_move(pos, moves[0], &m)) << "white's third move " << moves[0];
  // After "go" the engine plays white; "force" again stops it before it moves.
  execute(s, {"force"});
  send("ping 2\n");
  ASSERT_TRUE(s.step());
  EXPECT_EQ(move_lines().size(), 1u);
  EXPECT_EQ(game_after_quit(s), "e2e4 e7e5 " + moves[0]);
}

TEST_F(XboardScript, UndoInEachState) {
  {
    // At the start of the game: nothing to take back.
    Session s;
    execute(s, {"new", "force", "undo", "remove"});
    EXPECT_EQ(game_after_quit(s), "");
  }
  {
    // In force mode: one ply, then two.
    Session s;
    execute(s, {"new", "force", "e2e4", "e7e5", "g1f3", "b8c6", "undo"});
    EXPECT_EQ(game_after_quit(s), "e2e4 e7e5 g1f3");
    Session t;
    execute(t, {"new", "force", "e2e4", "e7e5", "g1f3", "b8c6", "remove"});
    EXPECT_EQ(game_after_quit(t), "e2e4 e7e5");
  }
  clear_output();
  {
    // While the engine thinks on its move: the search ends without a move and
    // the opponent's move is taken back; white to move, the engine black.
    Session s;
    execute(s, {"new", "sd 30", "e2e4"});
    send("undo\nping 1\n");
    ASSERT_TRUE(s.step());
    ASSERT_TRUE(s.step());
    ASSERT_TRUE(s.step());
    EXPECT_TRUE(move_lines().empty()) << output();
    EXPECT_EQ(output(), "pong 1\n");
    EXPECT_EQ(game_after_quit(s), "");
  }
  clear_output();
  {
    // While pondering: the ponder search ends, the engine's move is taken
    // back, and the engine (black, to move again) thinks anew.
    Session s;
    engine_replies_to_e4(*this, s);
    send("undo\n");
    ASSERT_TRUE(s.step());  // the ponder search, ended by "undo"
    ASSERT_TRUE(s.step());  // "undo"
    execute(s, {"force"});
    EXPECT_EQ(move_lines().size(), 1u) << output();
    EXPECT_EQ(game_after_quit(s), "e2e4");
  }
  clear_output();
  {
    // Waiting after the engine's move with pondering off: "remove" takes
    // back the engine's move and the opponent's; the engine waits.
    Session s;
    execute(s, {"new", "easy", "sd 2", "e2e4"});
    ASSERT_TRUE(s.step());
    ASSERT_EQ(move_lines().size(), 1u);
    execute(s, {"remove", "ping 1"});
    EXPECT_EQ(game_after_quit(s), "");
  }
  clear_output();
  {
    // After the game ended: the take-back reopens it, and the engine to move
    // moves again.
    Session s;
    execute(s, {"new", "easy", "sd 2", "e2e4"});
    ASSERT_TRUE(s.step());
    execute(s, {"result 1-0 {adjudication}", "undo"});
    ASSERT_TRUE(s.step());
    const std::vector<std::string> moves = move_lines();
    ASSERT_EQ(moves.size(), 2u) << output();
    EXPECT_EQ(game_after_quit(s), "e2e4 " + moves[1]);
  }
}

}  // namespace
}  // namespace tamsin::xboard
