// Whole games through the real binary for the end-to-end tests: the tamsin
// executable built next to the test program (or TAMSIN_E2E_BINARY), run in a
// scratch directory with its input from a file, and own-book files that
// script the engine's moves, keyed by the positions computed here.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/board.h"
#include "core/geometry.h"
#include "core/notation.h"
#include "scratch_dir.h"

namespace tamsin {

inline std::string binary_path() {
  if (const char* other = std::getenv("TAMSIN_E2E_BINARY")) return other;
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "";
  std::string p(self, static_cast<size_t>(n));
  return p.substr(0, p.rfind('/')) + "/tamsin";
}

inline std::string slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

inline std::vector<std::string> split_lines(const std::string& all) {
  std::vector<std::string> r;
  size_t start = 0;
  for (size_t nl; (nl = all.find('\n', start)) != std::string::npos; start = nl + 1) r.push_back(all.substr(start, nl - start));
  if (start < all.size()) r.push_back(all.substr(start));
  return r;
}

struct EngineRun {
  int status = -1;
  std::vector<std::string> out;
  std::string err;
};

class GameE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    binary_ = binary_path();
    ASSERT_EQ(::access(binary_.c_str(), X_OK), 0) << "no binary at " << binary_;
    ASSERT_NO_FATAL_FAILURE(scratch_.create("e2e", false));
    dir_ = scratch_.path;
    init_zobrist();
  }
  void TearDown() override { scratch_.remove(); }

  // Runs the binary with `input` as its whole standard input.
  EngineRun run(const std::string& input, const std::vector<std::string>& args = {}, int timeout_s = 120) {
    {
      std::ofstream f(dir_ + "/in.txt", std::ios::binary | std::ios::trunc);
      f << input;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(dir_.c_str()) != 0) ::_exit(126);
      const int in = ::open("in.txt", O_RDONLY);
      const int out = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(in, 0);
      ::dup2(out, 1);
      ::dup2(err, 2);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(binary_.c_str()));
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(binary_.c_str(), argv.data());
      ::_exit(127);
    }
    EngineRun r;
    int wstatus = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
    for (;;) {
      const pid_t w = ::waitpid(pid, &wstatus, WNOHANG);
      if (w == pid) break;
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &wstatus, 0);
        ADD_FAILURE() << "the engine did not finish within " << timeout_s << " s";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    r.out = split_lines(slurp(dir_ + "/out.txt"));
    r.err = slurp(dir_ + "/err.txt");
    return r;
  }

  // Writes the own book of `colour` so that the engine plays its moves of
  // `game` (real move texts, White first), keyed by the positions the game
  // reaches before each of them.
  void write_script_book(int colour, const std::vector<std::string>& game) {
    engine_colour = colour;
    init_tables();
    setup_position();
    castle_rights = 3;
    std::ofstream f(dir_ + (colour == WHITE ? "/tamsbook.w" : "/tamsbook.b"));
    for (size_t k = 0; k < game.size(); ++k) {
      const bool engine_move = (k % 2 == 0) == (colour == WHITE);
      build_piece_lists();
      char text[16];
      std::snprintf(text, sizeof text, "%s", game[k].c_str());
      int32_t from = 0, to = 0;
      parse_move(text, &from, &to);
      if (engine_move) {
        compute_keys();
        f << static_cast<int32_t>(hash_key.lo) << "\n" << game[k] << "\n3\n";
        if (from < 5) from += 128, to += 128;
      }
      apply_move(from, to);
    }
  }

  // The opponent's moves of `game` as input lines.
  static std::string opponent_lines(int engine, const std::vector<std::string>& game) {
    std::string s;
    for (size_t k = 0; k < game.size(); ++k)
      if ((k % 2 == 0) != (engine == WHITE)) s += game[k] + "\n";
    return s;
  }

  // Plays `game` with the engine's moves from its book and the opponent's as
  // input, then `tail`; no time on the clock.
  EngineRun play_script(int colour, const std::vector<std::string>& game, const std::string& tail, int timeout_s = 120) {
    write_script_book(colour, game);
    return run(std::string("easy\nlevel 40 0:10 0\n") + (colour == WHITE ? "go\n" : "") + opponent_lines(colour, game) + tail,
               {}, timeout_s);
  }

  // Index of the first line equal to `line` at or after `from`, or -1.
  static int find(const std::vector<std::string>& out, const std::string& line, int from = 0) {
    for (size_t i = static_cast<size_t>(from); i < out.size(); ++i)
      if (out[i] == line) return static_cast<int>(i);
    return -1;
  }

  testing_support::ScratchDir scratch_;
  std::string binary_, dir_;
};

}  // namespace tamsin
