// A fixture for driver tests: input from a pipe filled in advance, output and
// errors into files, and a fresh working directory.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/board.h"
#include "core/geometry.h"
#include "console/game.h"
#include "engine/reset.h"
#include "core/position_history.h"
#include "console/poll.h"
#include "console/session.h"
#include "io/io.h"
#include "movegen/generate.h"
#include "search/ordering.h"
#include "scratch_dir.h"

namespace tamsin::testing_support {

class DriverFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(scratch_.create("driver", true));
    dir_ = scratch_.path;
    out_fd_ = ::open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    err_fd_ = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    init_zobrist();
    install_console_poll(session_);
    engine_colour = WHITE;
    init_tables();
    init_history_bonus();
    reset_game_state();
  }

  void TearDown() override {
    poll_hook = no_poll;
    set_io_fds(0, 1, 2);
    if (in_fd_ >= 0) ::close(in_fd_);
    ::close(out_fd_);
    ::close(err_fd_);
    scratch_.remove();
  }

  // Everything the next reads will see, then end of input.
  void feed(const std::string& input) {
    {
      std::ofstream f(dir_ + "/stdin.txt", std::ios::binary | std::ios::trunc);
      f << input;
    }
    if (in_fd_ >= 0) ::close(in_fd_);
    in_fd_ = ::open((dir_ + "/stdin.txt").c_str(), O_RDONLY);
    ASSERT_GE(in_fd_, 0);
    set_io_fds(in_fd_, out_fd_, err_fd_);
  }

  static std::string slurp(const std::string& path) {
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  std::string output() const { return slurp(dir_ + "/stdout.txt"); }
  std::string errors() const { return slurp(dir_ + "/stderr.txt"); }
  bool exists(const std::string& name) const { return ::access((dir_ + "/" + name).c_str(), F_OK) == 0; }

  ConsoleSession session_;  // the console's own state, fresh for each test
  ScratchDir scratch_;
  std::string dir_;
  int in_fd_ = -1, out_fd_ = -1, err_fd_ = -1;
};

}  // namespace tamsin::testing_support
