// Atomic file replacement: temporary names of the process's own, links
// followed only to regular files, stale temporary files of dead writers
// removed.
#include "io/replacing_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "file_checks.h"
#include "scratch_dir.h"

namespace tamsin {
namespace {

using testing_support::ScratchDir;
using testing_support::temp_files_in;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_text(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

bool write_through(const char* path, const std::string& text) {
  ReplacingFile f(path);
  if (!f.is_open()) return false;
  std::fputs(text.c_str(), f.get());
  return f.commit();
}

// A process id that is no longer running: a child that has exited and been reaped.
long dead_pid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return static_cast<long>(child);
}

struct ReplacingFileTest : ::testing::Test {
  ScratchDir dir;
  void SetUp() override { dir.create("replacing", true); }
  void TearDown() override { dir.remove(); }
};

TEST_F(ReplacingFileTest, TwoWritersOpenAtOnceEachKeepTheirOwnFile) {
  write_text("chess.txt", "old\n");
  ReplacingFile first("chess.txt"), second("chess.txt");
  ASSERT_TRUE(first.is_open() && second.is_open());
  EXPECT_NE(first.temp_path(), second.temp_path());
  const std::string a(10000, 'a'), b(10000, 'b');
  std::fputs(a.c_str(), first.get());
  std::fputs(b.c_str(), second.get());
  ASSERT_TRUE(first.commit());
  EXPECT_EQ(slurp("chess.txt"), a);
  ASSERT_TRUE(second.commit());
  EXPECT_EQ(slurp("chess.txt"), b);
  EXPECT_TRUE(temp_files_in(".").empty());
}

// Only a regular file (or nothing yet) is replaced, through links or not;
// anything else is refused with nothing written and the target untouched.
TEST_F(ReplacingFileTest, LinksAreFollowedOnlyToRegularFiles) {
  struct Case {
    const char* what;
    const char* setup;  // shell commands run in a fresh folder
    bool written;
    const char* check;  // a shell test that must hold afterwards
  };
  const Case cases[] = {
      {"regular file", "echo old > chess.txt", true, "test -f chess.txt && ! test -L chess.txt"},
      {"link to a regular file", "echo old > real && ln -s real chess.txt", true, "test -L chess.txt && test -f real"},
      {"dangling link", "ln -s real chess.txt", true, "test -L chess.txt && test -f real"},
      {"link to a FIFO", "mkfifo fifo && ln -s fifo chess.txt", false, "test -p fifo && test -L chess.txt"},
      {"link to a link to a FIFO", "mkfifo fifo && ln -s fifo mid && ln -s mid chess.txt", false, "test -p fifo"},
      {"link to a folder", "mkdir sub && ln -s sub chess.txt", false, "test -d sub && test -z \"$(ls sub)\""},
      {"FIFO", "mkfifo chess.txt", false, "test -p chess.txt"},
      {"folder", "mkdir chess.txt", false, "test -d chess.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(std::system("rm -rf chess.txt real fifo mid sub"), 0);
    ASSERT_EQ(std::system(c.setup), 0);
    EXPECT_EQ(write_through("chess.txt", "new\n"), c.written);
    if (c.written) {
      EXPECT_EQ(slurp("chess.txt"), "new\n");
    }
    EXPECT_EQ(std::system(c.check), 0);
    EXPECT_TRUE(temp_files_in(".").empty());
  }
}

TEST_F(ReplacingFileTest, StaleTemporaryFilesOfDeadWritersGo) {
  const std::string dead = std::to_string(dead_pid()), alive = std::to_string(::getppid());
  const std::string self = std::to_string(::getpid());
  const std::string names[] = {
      "chess.txt." + dead + ".0.tmp",   // a writer killed in the middle: removed
      "chess.txt." + dead + ".17.tmp",  // removed
      "chess.txt." + alive + ".0.tmp",  // a running writer's: kept
      "chess.txt." + self + ".999.tmp", // this process's own: kept
      "chess.txt.tmp",                  // not of this naming: kept
      "chess.txt.x" + dead + ".0.tmp",  // kept
      "learn.w." + dead + ".0.tmp",     // another file's: kept until that file is written
  };
  for (const std::string& n : names) write_text(n, "partial");
  ASSERT_TRUE(write_through("chess.txt", "game\n"));
  for (size_t i = 0; i < std::size(names); ++i) {
    EXPECT_EQ(::access(names[i].c_str(), F_OK) == 0, i >= 2) << names[i];
  }
  EXPECT_EQ(slurp("chess.txt"), "game\n");
}

TEST(TempFileOwner, ReadsOnlyItsOwnNaming) {
  struct Case {
    const char* name;
    long owner;
  };
  const Case cases[] = {
      {"chess.txt.123.0.tmp", 123}, {"chess.txt.1.42.tmp", 1},   {"chess.txt.tmp", 0},
      {"chess.txt..0.tmp", 0},      {"chess.txt.12.tmp", 0},     {"chess.txt.12.3", 0},
      {"chess.txt.1a.0.tmp", 0},    {"chess.txt.12.3.4.tmp", 0}, {"chess.txt.9999999999.0.tmp", 0},
      {"chess.tx.12.0.tmp", 0},     {"chess.txt.12..tmp", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(temp_file_owner(c.name, "chess.txt"), c.owner) << c.name;
}

}  // namespace
}  // namespace tamsin
