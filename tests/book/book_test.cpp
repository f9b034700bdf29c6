#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "book/book.h"
#include "book_fixture.h"
#include "file_checks.h"
#include "core/board.h"
#include "core/notation.h"

namespace tamsin {
namespace {
using testing_support::key_text;
using testing_support::read_text;
using testing_support::TempDirFixture;
using testing_support::write_text;

using BookTest = TempDirFixture;

std::string record(const std::string& key, const std::string& move, const std::string& weight) {
  return key + "\n" + move + "\n" + weight + "\n";
}

// Counts the chosen moves over probes at calendar seconds 0..n-1.
std::map<std::pair<int, int>, int> choices_over_seconds(int n) {
  std::map<std::pair<int, int>, int> seen;
  for (int s = 0; s < n; ++s) {
    testing_support::fake_seconds_value = s;
    if (probe_book()) ++seen[{chosen_from, chosen_to}];
  }
  return seen;
}

TEST_F(BookTest, GeneratorIsSeedableAndCoversFifteenBits) {
  seed_book_random(12345);
  int first[8];
  for (int& v : first) v = book_random();
  seed_book_random(12345);
  for (int v : first) EXPECT_EQ(book_random(), v);
  int lowest = 32767, highest = 0;
  for (int i = 0; i < 100000; ++i) {
    const int v = book_random();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 32767);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  EXPECT_LT(lowest, 16);
  EXPECT_GT(highest, 32767 - 16);
}

TEST_F(BookTest, SingleRecordOfWeightTwoIsNoBookMoveAndCostsATry) {
  write_text("tamsbook.w", record(key_text(), "e2e4", "2"));
  chosen_from = chosen_to = -1;
  EXPECT_EQ(probe_book(), 0);
  EXPECT_EQ(book_tries, 1);
  EXPECT_EQ(book_count, 2);
  EXPECT_EQ(chosen_from, -1);
  EXPECT_EQ(probe_book(), 0);
  EXPECT_EQ(book_tries, 0);
  EXPECT_EQ(last_book_move, 0);
}

TEST_F(BookTest, WeightsOneAndTwoAreChosenInProportion) {
  write_text("tamsbook.w", record(key_text(), "d2d4", "1") + record(key_text(), "e2e4", "2"));
  move_number = 4;
  const auto seen = choices_over_seconds(3000);
  ASSERT_EQ(seen.size(), 2u);
  const int d4 = seen.at({34, 54});
  const int e4 = seen.at({35, 55});
  EXPECT_EQ(d4 + e4, 3000);
  EXPECT_NEAR(static_cast<double>(e4) / 3000.0, 2.0 / 3.0, 0.03);
  EXPECT_EQ(book_tries, 2);  // hits leave the tries alone
  EXPECT_EQ(last_book_move, 4);
  EXPECT_EQ(book_count, 3);
}

TEST_F(BookTest, SeedIsTheCalendarSecondsModulo32761) {
  std::string book;
  const char* moves[] = {"a2a3", "b2b3", "c2c3", "d2d3", "e2e3", "f2f3", "g2g3"};
  for (const char* m : moves) book += record(key_text(), m, "1");
  write_text("tamsbook.w", book);
  for (int s = 0; s < 40; ++s) {
    testing_support::fake_seconds_value = s;
    ASSERT_EQ(probe_book(), 1);
    const int from = chosen_from;
    testing_support::fake_seconds_value = s + 32761;
    ASSERT_EQ(probe_book(), 1);
    EXPECT_EQ(chosen_from, from) << s;
    seed_book_random(static_cast<uint32_t>(s));
    EXPECT_EQ(from, 31 + book_random() % 7) << s;
  }
}

TEST_F(BookTest, ZeroAndNegativeWeightsAreSkipped) {
  write_text("tamsbook.w", record(key_text(), "e2e4", "0") + record(key_text(), "d2d4", "-3") +
                               record(key_text(), "g1f3", "3"));
  const auto seen = choices_over_seconds(50);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen.begin()->first, std::make_pair(27, 46));
  EXPECT_EQ(book_count, 3);

  write_text("tamsbook.w", record(key_text(), "e2e4", "0") + record(key_text(), "d2d4", "-300") +
                               record(key_text(), "g1f3", "2"));
  EXPECT_EQ(probe_book(), 0);
  EXPECT_EQ(book_tries, 1);
}

TEST_F(BookTest, RecordsOfOtherPositionsAreIgnoredAndAPositionsRecordsNeedNotBeAdjacent) {
  const std::string here = key_text();
  const std::string other = std::to_string(static_cast<int32_t>(hash_key.lo ^ 1u));
  write_text("tamsbook.w", record(other, "a2a4", "50") + record(here, "e2e4", "2") + record(other, "h2h4", "50") +
                               record(here, "c2c4", "1"));
  const auto seen = choices_over_seconds(200);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen.count({35, 55}));
  EXPECT_TRUE(seen.count({33, 53}));
}

TEST_F(BookTest, CastlingWordsBecomeTheEnginesCastlingCodes) {
  struct Case {
    int colour;
    const char* word;
    int code;
  };
  const Case cases[] = {{WHITE, "OO", 129}, {WHITE, "OOO", 130}, {BLACK, "OO", 131},
                        {BLACK, "ooo", 132}, {BLACK, "O-O-O", 132}, {WHITE, "oo", 129}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    use_colour(c.colour);
    write_text(c.colour == WHITE ? "tamsbook.w" : "tamsbook.b", record(key_text(), c.word, "3"));
    book_tries = 2;
    ASSERT_EQ(probe_book(), 1);
    EXPECT_EQ(chosen_from, c.code);
    EXPECT_EQ(chosen_to, c.code);
  }
}

TEST_F(BookTest, HyphenatedKingSideWordAndCoordinateCastlingAreNotCastling) {
  use_colour(BLACK);
  // "O-O" is followed by its line end, so it is read as coordinates; e8g8 is
  // an ordinary king move, 24 -> 22 on the rotated board.
  write_text("tamsbook.b", record(key_text(), "O-O", "3") + record(key_text(), "e8g8", "3"));
  const auto seen = choices_over_seconds(100);
  for (const auto& [move, n] : seen) EXPECT_NE(move.first, 131);
  EXPECT_TRUE(seen.count({24, 22}));
}

TEST_F(BookTest, BlackBookMovesAreReadOnTheRotatedBoard) {
  use_colour(BLACK);
  apply_move(84, 64);  // White played e2e4
  compute_keys();
  write_text("tamsbook.b", record(key_text(), "e7e5", "5"));
  ASSERT_EQ(probe_book(), 1);
  EXPECT_EQ(chosen_from, 34);
  EXPECT_EQ(chosen_to, 54);
}

TEST_F(BookTest, MissingBookEndsTheBookForTheGame) {
  EXPECT_EQ(probe_book(), 0);
  EXPECT_EQ(book_tries, 0);
}

TEST_F(BookTest, WorkingDirectoryFirstThenTheInstalledDirectory) {
  std::filesystem::create_directory("installed");
  const std::string installed = (dir / "installed").string();
  book_data_dir = installed.c_str();
  write_text("installed/tamsbook.w", record(key_text(), "d2d4", "3"));
  ASSERT_EQ(probe_book(), 1);
  EXPECT_EQ(chosen_from, 34);
  write_text("tamsbook.w", record(key_text(), "e2e4", "3"));
  ASSERT_EQ(probe_book(), 1);
  EXPECT_EQ(chosen_from, 35);
  book_data_dir = nullptr;
}

// The executable's data folder comes before the build tree's, and the first
// book that opens decides even when it is empty.
TEST_F(BookTest, InstalledFolderBeforeTheBuildTreesFolder) {
  std::filesystem::create_directory("installed");
  std::filesystem::create_directory("tree");
  const std::string installed = (dir / "installed").string(), tree = (dir / "tree").string();
  book_install_dir = installed.c_str();
  book_data_dir = tree.c_str();
  write_text("tree/tamsbook.w", record(key_text(), "d2d4", "3"));
  ASSERT_EQ(probe_book(), 1);
  EXPECT_EQ(chosen_from, 34);
  write_text("installed/tamsbook.w", record(key_text(), "e2e4", "3"));
  ASSERT_EQ(probe_book(), 1);
  EXPECT_EQ(chosen_from, 35);
  write_text("installed/tamsbook.w", "");
  EXPECT_EQ(probe_book(), 0);
  book_install_dir = nullptr;
  book_data_dir = nullptr;
}

// What damaged books give; none of them reads past the candidate list or
// stops the probe early except at the end of the file.
TEST_F(BookTest, DamagedBooksAreReadSafely) {
  const std::string k = key_text();
  struct Case {
    const char* name;
    std::string text;
    int result;
    int count;  // candidates collected
    int from;   // chosen from-square on a hit
  };
  const Case cases[] = {
      // The file ends after a matching key, or after its move: that record adds nothing.
      {"key line only at the end", record(k, "e2e4", "3") + k + "\n", 1, 3, 35},
      {"no weight at the end", record(k, "e2e4", "3") + k + "\nd2d4\n", 1, 3, 35},
      {"no weight, last line unterminated", k + "\nd2d4", 0, 0, 0},
      // A weight that is not a number counts as no weight.
      {"weight in letters", record(k, "d2d4", "three") + record(k, "e2e4", "3"), 1, 3, 35},
      {"weight with trailing letters", record(k, "d2d4", "5x") + record(k, "e2e4", "3"), 1, 3, 35},
      {"weight beyond int32", record(k, "d2d4", "99999999999") + record(k, "e2e4", "3"), 1, 3, 35},
      // A key line that is not a number matches nothing; the record still takes three lines.
      {"key in letters", record("key", "d2d4", "9") + record(k, "e2e4", "3"), 1, 3, 35},
      {"over-long key line", record(std::string(5000, '1'), "d2d4", "9") + record(k, "e2e4", "3"), 1, 3, 35},
      // Weight beyond the list's capacity is cut at the capacity; later
      // records find the list full.
      {"one record over capacity", record(k, "e2e4", "200000"), 1, BOOK_CAPACITY, 35},
      {"capacity reached first", record(k, "e2e4", "131072") + record(k, "d2d4", "5"), 1, BOOK_CAPACITY, 35},
      {"two huge weights", record(k, "e2e4", "2147483647") + record(k, "d2d4", "2147483647"), 1, BOOK_CAPACITY, 35},
      {"empty file", "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_text("tamsbook.w", c.text);
    book_tries = 2;
    EXPECT_EQ(probe_book(), c.result);
    EXPECT_EQ(book_count, c.count);
    if (c.result) {
      EXPECT_EQ(chosen_from, c.from);
    }
  }
}

// The book's parses pass no command handler, so "quit" and "new" in a
// record are move texts that match nothing; the promotion piece the parser
// left for the opponent's move survives the reading.
TEST_F(BookTest, ReadingABookRunsNoCommandAndKeepsThePromotionPiece) {
  write_text("tamsbook.w", record(key_text(), "quit", "3") + record(key_text(), "new", "3") +
                               record(key_text(), "e7e8n", "3"));
  opp_promo_piece = O_ROOK;  // as the parser left it for the opponent's move
  EXPECT_NO_THROW(EXPECT_EQ(probe_book(), 1));
  EXPECT_EQ(opp_promo_piece, O_ROOK);
}

// --- book.txt conversion -------------------------------------------------

std::string key_line() { return key_text() + "\n"; }

TEST_F(BookTest, ConversionForWhiteWritesTheKeyBeforeWhitesMove) {
  write_text("book.txt", "e2e4 e7e5\n");
  const std::string initial = key_line();
  convert_user_book();
  EXPECT_EQ(read_text("book.w"), initial + "e2e4\n");
  EXPECT_FALSE(std::filesystem::exists("book.b"));
  EXPECT_TRUE(testing_support::temp_files_in(".").empty());
}

TEST_F(BookTest, ConversionForBlackWritesTheKeyAfterWhitesMoveOnTheRotatedBoard) {
  use_colour(BLACK);
  apply_move(84, 64);  // e2e4 on the rotated board
  compute_keys();
  const std::string after_e4 = key_line();
  use_colour(BLACK);
  write_text("book.txt", "e2e4 e7e5\n");
  convert_user_book();
  EXPECT_EQ(read_text("book.b"), after_e4 + "e7e5\n");
  EXPECT_FALSE(std::filesystem::exists("book.w"));
}

TEST_F(BookTest, ConversionFollowsLinesOfPlayAndRestartsAtBang) {
  // Expected keys: before each of White's moves along 1.e4 e5 2.Nf3 Nc6
  // 3.Bc4 Bc5 4.O-O Nf6 5.d3, then the initial position again.
  const std::pair<int, int> moves[] = {{35, 55}, {85, 65}, {27, 46}, {92, 73}, {26, 53}, {96, 63},
                                       {CASTLE_WHITE_KING, CASTLE_WHITE_KING}, {97, 76}};
  std::string expected;
  const char* white_words[] = {"e2e4", "g1f3", "f1c4", "OO", "d2d3"};
  for (int i = 0; i < 5; ++i) {
    compute_keys();
    expected += key_line() + white_words[i] + "\n";
    if (i < 4) {
      apply_move(moves[2 * i].first, moves[2 * i].second);
      apply_move(moves[2 * i + 1].first, moves[2 * i + 1].second);
    }
  }
  use_colour(WHITE);
  expected += key_line() + "d2d4\n";
  write_text("book.txt",
             "e2e4 e7e5\n"
             "g1f3 b8c6\n"
             "  f1c4   f8c5\n"
             "OO g8f6\n"
             "d2d3 d7d6\n"
             "!\n"
             "d2d4 d7d5\n");
  convert_user_book();
  EXPECT_EQ(read_text("book.w"), expected);
}

TEST_F(BookTest, ConversionForBlackCopiesTheRestOfTheLineAsRead) {
  use_colour(BLACK);
  write_text("book.txt", "e2e4 e7e5 main line\r\nd2d4 OO");
  apply_move(84, 64);
  compute_keys();
  const std::string first = key_line();
  apply_move(34, 54);
  apply_move(85, 65);  // d2d4 on the rotated board
  compute_keys();
  const std::string second = key_line();
  use_colour(BLACK);
  convert_user_book();
  // The unterminated last line gets its line end.
  EXPECT_EQ(read_text("book.b"), first + "e7e5 main line\r\n" + second + "OO\n");
}

// A line with fewer than two words is no move pair: it writes nothing and the
// line of play goes on from where it was.
TEST_F(BookTest, ConversionSkipsLinesWithoutTwoMoves) {
  const std::string start = key_line();
  apply_move(35, 55);
  apply_move(85, 65);
  compute_keys();
  const std::string after_e4_e5 = key_line();
  use_colour(WHITE);
  write_text("book.txt", "e2e4 e7e5\ng1f3\n\n   \n\tg1f3 \n" + std::string(3000, 'x') + "\nf2f4 e5f4\n");
  convert_user_book();
  EXPECT_EQ(read_text("book.w"), start + "e2e4\n" + after_e4_e5 + "f2f4\n");
}

TEST_F(BookTest, ExistingConversionIsNeverRedone) {
  write_text("book.txt", "e2e4 e7e5\n");
  write_text("book.w", "old\n");
  convert_user_book();
  EXPECT_EQ(read_text("book.w"), "old\n");
}

TEST_F(BookTest, NoSourceNoConversion) {
  convert_user_book();
  EXPECT_FALSE(std::filesystem::exists("book.w"));
  EXPECT_TRUE(testing_support::temp_files_in(".").empty());
}

TEST_F(BookTest, CommandWordsInBookTxtDoNothing) {
  write_text("book.txt", "quit new\n");
  EXPECT_NO_THROW(convert_user_book());
  EXPECT_TRUE(std::filesystem::exists("book.w"));
}

}  // namespace
}  // namespace tamsin
