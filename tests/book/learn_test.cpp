#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "book/book.h"
#include "book/learn.h"
#include "book_fixture.h"
#include "file_checks.h"
#include "io/io.h"

namespace tamsin {
namespace {
using testing_support::read_text;
using testing_support::TempDirFixture;
using testing_support::write_text;

struct LearnTest : TempDirFixture {
  void SetUp() override {
    TempDirFixture::SetUp();
    clear_table();
  }
  static void clear_table() {
    std::fill(std::begin(learn_key), std::end(learn_key), 0);
    std::fill(std::begin(learn_score), std::end(learn_score), 0);
    std::fill(std::begin(learn_from), std::end(learn_from), 0);
    std::fill(std::begin(learn_to), std::end(learn_to), 0);
    std::fill(std::begin(learn_depth), std::end(learn_depth), 0);
  }
  static void fill_entry(int i, int64_t key, int score, int from, int to, int depth) {
    learn_key[i] = key;
    learn_score[i] = score;
    learn_from[i] = from;
    learn_to[i] = to;
    learn_depth[i] = depth;
  }
  static void expect_entry(int i, int64_t key, int score, int from, int to, int depth) {
    EXPECT_EQ(learn_key[i], key) << i;
    EXPECT_EQ(learn_score[i], score) << i;
    EXPECT_EQ(learn_from[i], from) << i;
    EXPECT_EQ(learn_to[i], to) << i;
    EXPECT_EQ(learn_depth[i], depth) << i;
  }
  // Record i of the numbered test file: (i+1, 10i, 20+i, 40+i, i mod 7).
  static std::string record(int i) {
    return std::to_string(i + 1) + "\n" + std::to_string(10 * i) + "\n" + std::to_string(20 + i) + "\n" +
           std::to_string(40 + i) + "\n" + std::to_string(i % 7) + "\n";
  }
  static std::string numbered_records(int from, int to) {
    std::string text;
    for (int i = from; i < to; ++i) text += record(i);
    return text;
  }
};

size_t line_count(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

TEST_F(LearnTest, FreshDirectoryReportsTheMissingFileAndKeepsTheTable) {
  fill_entry(3, 77, 5, 35, 55, 4);
  ::testing::internal::CaptureStderr();
  read_learning();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Couldn't read learn file\n");
  expect_entry(3, 77, 5, 35, 55, 4);
}

TEST_F(LearnTest, NegativeKeyRoundTripsThroughEntry8188) {
  const int entry = learn_index(static_cast<uint32_t>(-5));
  ASSERT_EQ(entry, 8188);
  fill_entry(entry, -5, -123, 35, 55, 99);
  fill_entry(0, 2147483647, 12000, 129, 129, 6);
  move_number = 3;
  write_learning();
  const std::string text = read_text("learn.w");
  EXPECT_EQ(line_count(text), 40960u);
  // Entry 8188 starts at line 8188 * 5 + 1.
  size_t pos = 0;
  for (int i = 0; i < 8188 * 5; ++i) pos = text.find('\n', pos) + 1;
  EXPECT_EQ(text.substr(pos, text.find('\n', pos) - pos), "-5");
  EXPECT_EQ(text.substr(0, 24), "2147483647\n12000\n129\n129");
  EXPECT_TRUE(testing_support::temp_files_in(".").empty());

  clear_table();
  read_learning();
  expect_entry(entry, -5, -123, 35, 55, 99);
  expect_entry(0, 2147483647, 12000, 129, 129, 6);
  expect_entry(1, 0, 0, 0, 0, 0);
}

TEST_F(LearnTest, EachColourHasItsOwnFile) {
  fill_entry(9, 9, 9, 9, 9, 9);
  use_colour(BLACK);
  write_learning();
  EXPECT_TRUE(std::filesystem::exists("learn.b"));
  EXPECT_FALSE(std::filesystem::exists("learn.w"));
  use_colour(WHITE);
  ::testing::internal::CaptureStderr();
  read_learning();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Couldn't read learn file\n");
}

TEST_F(LearnTest, WritesOnlyInsideTheWindow) {
  move_number = 40;
  last_book_move = 5;  // 35 moves since the book: outside
  EXPECT_EQ(learning_window_open(), 0);
  write_learning();
  EXPECT_FALSE(std::filesystem::exists("learn.w"));
  last_book_move = 10;  // 30 moves: inside
  EXPECT_EQ(learning_window_open(), 1);
  write_learning();
  EXPECT_TRUE(std::filesystem::exists("learn.w"));
  // The edge: 31 is inside, 32 is outside.
  last_book_move = 9;
  EXPECT_EQ(learning_window_open(), 1);
  last_book_move = 8;
  EXPECT_EQ(learning_window_open(), 0);
}

TEST_F(LearnTest, UnwritableFileIsReportedAndTheOldFileSurvives) {
  write_text("learn.w", numbered_records(0, LEARN_ENTRIES));
  // The temporary file cannot be created: no file can be opened.
  ::testing::internal::CaptureStderr();
  {
    testing_support::NoNewFiles no_files;
    write_learning();
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Couldn't write learn file\n");
  EXPECT_EQ(read_text("learn.w"), numbered_records(0, LEARN_ENTRIES));
}

// The messages go through the output layer's error stream, like every other
// line the engine prints, not straight to the process's standard error.
TEST_F(LearnTest, MessagesGoThroughTheOutputLayer) {
  struct Case {
    const char* what;
    void (*run)();
    const char* message;
  };
  const Case cases[] = {
      {"read", [] { read_learning(); }, "Couldn't read learn file\n"},
      {"write",
       [] {
         testing_support::NoNewFiles no_files;
         write_learning();
       },
       "Couldn't write learn file\n"},
  };
  for (const Case& c : cases) {
    const int fd = ::open("errors.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    set_io_fds(0, 1, fd);
    ::testing::internal::CaptureStderr();
    c.run();
    const std::string direct = ::testing::internal::GetCapturedStderr();
    set_io_fds(0, 1, 2);
    ::close(fd);
    EXPECT_EQ(read_text("errors.txt"), c.message) << c.what;
    EXPECT_EQ(direct, "") << c.what;
  }
}

TEST_F(LearnTest, FailedRenameIsReportedAndLeavesNoTemporaryFile) {
  // learn.w is a non-empty directory, so the finished file cannot replace it.
  std::filesystem::create_directories("learn.w/inside");
  ::testing::internal::CaptureStderr();
  write_learning();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Couldn't write learn file\n");
  EXPECT_TRUE(testing_support::temp_files_in(".").empty());
  EXPECT_TRUE(std::filesystem::is_directory("learn.w"));
}

// What damaged files give: a record that the file ends inside, and every
// record after it, reads as empty (all five fields 0, as at program start); a
// record with a line that is not a whole int32 number is emptied and the
// records after it are read normally. None of them is reported.
TEST_F(LearnTest, DamagedFilesGiveEmptyRecordsWhereTheyAreDamaged) {
  struct Case {
    const char* name;
    std::string text;
    int first_empty;  // records from here on are empty ...
    int damaged;      // ... and this one too (-1: none)
  };
  const std::string long_line(1500, '7');
  const Case cases[] = {
      {"empty file", "", 0, -1},
      {"three records", numbered_records(0, 3), 3, -1},
      {"ends inside record 3", numbered_records(0, 3) + "4\n30\n23\n", 3, -1},
      {"last line without line end", numbered_records(0, 3) + "4\n30\n23\n43\n3", 4, -1},
      {"letters in record 1", record(0) + "2\nten\n21\n41\n1\n" + numbered_records(2, 4), 4, 1},
      {"trailing garbage in record 0", "1x\n0\n20\n40\n0\n" + numbered_records(1, 3), 3, 0},
      {"key beyond int32 in record 0", "4294967291\n0\n20\n40\n0\n" + numbered_records(1, 3), 3, 0},
      {"empty line in record 0", "1\n\n20\n40\n0\n" + numbered_records(1, 3), 3, 0},
      {"over-long line in record 0", long_line + "\n0\n20\n40\n0\n" + numbered_records(1, 3), 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < LEARN_ENTRIES; ++i) fill_entry(i, -9, -9, -9, -9, -9);
    write_text("learn.w", c.text);
    ::testing::internal::CaptureStderr();
    read_learning();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    for (int i = 0; i < 6; ++i) {
      if (i >= c.first_empty || i == c.damaged) expect_entry(i, 0, 0, 0, 0, 0);
      else expect_entry(i, i + 1, 10 * i, 20 + i, 40 + i, i % 7);
    }
    expect_entry(LEARN_ENTRIES - 1, 0, 0, 0, 0, 0);
  }
}

}  // namespace
}  // namespace tamsin
