#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "book/polyglot_book.h"
#include "book/polyglot_key.h"
#include "rules/chess.h"
#include "scratch_dir.h"

namespace tamsin::polyglot {
namespace {

// games.bin was made from games.pgn by "polyglot make-book -min-game 1" and
// its lines read back with "polyglot dump-book".
const std::string kFixture = std::string(TAMSIN_TEST_DATA_DIR) + "/polyglot/games.bin";

rules::Position from_fen(const std::string& fen) {
  rules::Position pos;
  std::string error;
  EXPECT_TRUE(rules::parse_fen(fen, &pos, &error)) << fen << ": " << error;
  return pos;
}

// The start position after the moves, given in coordinates.
rules::Position after(const std::vector<std::string>& moves) {
  rules::Position pos = rules::start_position();
  for (const std::string& text : moves) {
    rules::Move m;
    EXPECT_TRUE(rules::parse_uci_move(pos, text, &m)) << text;
    rules::make_move(pos, m);
  }
  return pos;
}

std::vector<uint8_t> fixture_bytes() {
  std::ifstream in(kFixture, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string candidates_text(const Book& book, const rules::Position& pos) {
  std::string text;
  for (const Candidate& c : book.candidates(pos)) {
    if (!text.empty()) text += ' ';
    text += rules::move_to_uci(c.move);
    text += ':';
    text += std::to_string(c.weight);
  }
  return text;
}

TEST(PolyglotKey, MatchesTheFormatsListedKeys) {
  const struct {
    const char* fen;
    uint64_t key;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0x463b96181691fc9cULL},
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0x823c9b50fd114196ULL},
      {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", 0x0756b94461c50fb0ULL},
      {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2", 0x662fafb965db29d4ULL},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 0x22a48b5a8e47ff78ULL},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR b kq - 0 3", 0x652a607ca3f242c1ULL},
      {"rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - - 0 4", 0x00fdd303c946bdd9ULL},
      {"rnbqkbnr/p1pppppp/8/8/PpP4P/8/1P1PPPP1/RNBQKBNR b KQkq c3 0 3", 0x3c8123ea7b067637ULL},
      {"rnbqkbnr/p1pppppp/8/8/P6P/R1p5/1P1PPPP1/1NBQKBNR b Kkq - 0 4", 0x5c3f9b829b279560ULL},
  };
  for (const auto& c : cases) EXPECT_EQ(book_key(from_fen(c.fen)), c.key) << c.fen;
}

TEST(PolyglotKey, EnPassantFileCountsOnlyWhenAPawnCanTakeThere) {
  // After 1. e4 the e3 square is set but no black pawn stands beside e4.
  EXPECT_EQ(book_key(from_fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1")),
            book_key(from_fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1")));
  // A white pawn on e5 beside the pawn that came to d5 counts, on either side.
  for (const char* placement : {"4k3/8/8/3pP3/8/8/8/4K3", "4k3/8/8/2Pp4/8/8/8/4K3"}) {
    const std::string fen = placement;
    EXPECT_EQ(book_key(from_fen(fen + " w - d6 0 1")) ^ book_key(from_fen(fen + " w - - 0 1")),
              RANDOM64[EN_PASSANT_OFFSET + 3])
        << fen;
  }
  // A black pawn beside it does not: it is not Black's move.
  EXPECT_EQ(book_key(from_fen("4k3/8/8/3pp3/8/8/8/4K3 w - d6 0 1")),
            book_key(from_fen("4k3/8/8/3pp3/8/8/8/4K3 w - - 0 1")));
}

TEST(PolyglotMove, EncodingRoundTripsEveryLegalMoveOfSpecialPositions) {
  for (const char* fen : {"r3k2r/pPpp1ppp/8/3Pp3/8/8/P1PPPPPP/R3K2R w KQkq e6 0 1",
                          "r3k2r/pppp1ppp/8/8/3pP3/8/PPPP1PpP/R3K2R b KQkq e3 0 1"}) {
    const rules::Position pos = from_fen(fen);
    rules::Move moves[rules::MAX_MOVES];
    const int n = rules::legal_moves(pos, moves);
    for (int i = 0; i < n; ++i) {
      rules::Move back;
      ASSERT_TRUE(decode_move(pos, encode_move(pos, moves[i]), &back)) << fen << " " << rules::move_to_uci(moves[i]);
      EXPECT_EQ(back, moves[i]) << fen;
    }
  }
}

TEST(PolyglotMove, KingTakingItsRookIsCastlingOnlyWhereCastlingIsLegal) {
  const rules::Position home = from_fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  const rules::Position no_rights = from_fen("r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1");
  const rules::Position black = from_fen("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1");
  const struct {
    const rules::Position* pos;
    uint16_t code;  // from * 64 + to
    const char* move;  // "" when no legal move
  } cases[] = {
      {&home, 4 * 64 + 7, "e1g1"},     {&home, 4 * 64 + 0, "e1c1"},      {&no_rights, 4 * 64 + 7, ""},
      {&black, 60 * 64 + 63, "e8g8"},  {&black, 60 * 64 + 56, "e8c8"},   {&home, 60 * 64 + 63, ""},
      {&home, 4 * 64 + 6, "e1g1"},     {&home, 0 * 64 + 56, "a1a8"},     {&home, 4 * 64 + 4, ""},
      {&home, (5 << 12) | (4 * 64 + 12), ""},
  };
  for (const auto& c : cases) {
    rules::Move m;
    const bool ok = decode_move(*c.pos, c.code, &m);
    EXPECT_EQ(ok ? rules::move_to_uci(m) : std::string(), c.move) << c.code;
  }
}

TEST(PolyglotBook, GivesTheFixtureGamesMovesWithTheirWeights) {
  Book book;
  std::string error;
  ASSERT_TRUE(book.load(kFixture, &error)) << error;
  EXPECT_EQ(book.size(), 20u);
  const struct {
    std::vector<std::string> moves;
    const char* expected;
  } cases[] = {
      {{}, "e2e4:9"},
      {{"e2e4"}, "e7e5:1"},
      {{"e2e4", "e7e5", "g1f3", "b8c6"}, "f1b5:3 f1c4:2"},
      {{"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "f8c5"}, "e1g1:2"},  // written as e1h1
      {{"d2d4", "d7d5", "b1c3", "b8c6", "c1f4", "c8f5", "d1d2", "d8d7", "e1c1"}, "e8c8:2"},  // e8a8
      {{"e2e4", "a7a6", "e4e5", "d7d5"}, "e5d6:2"},  // en passant, the key with the d file
      {{"e2e4", "d7d5", "e4d5", "c7c6", "d5c6", "g8f6", "c6b7", "b8d7"}, "b7a8n:2"},
      {{"d2d4"}, "d7d5:2"},
      {{"e2e4", "e7e5", "g1f3", "b8c6", "f1b5"}, "g8f6:1"},
      {{"g1f3"}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(candidates_text(book, after(c.moves)), c.expected);
}

TEST(PolyglotBook, ChoosesTheHeaviestOrByWeight) {
  Book book;
  std::string error;
  ASSERT_TRUE(book.load(kFixture, &error)) << error;
  const rules::Position pos = after({"e2e4", "e7e5", "g1f3", "b8c6"});
  rules::Move m;
  for (uint32_t r : {0u, 1u, 4u, 0xFFFFFFFFu}) {
    ASSERT_TRUE(book.choose(pos, Choice::Best, r, &m));
    EXPECT_EQ(rules::move_to_uci(m), "f1b5");
  }
  // Weights 3 and 2: of five consecutive draws, three give the first move.
  std::map<std::string, int> seen;
  for (uint32_t r = 100; r < 105; ++r) {
    ASSERT_TRUE(book.choose(pos, Choice::Weighted, r, &m));
    ++seen[rules::move_to_uci(m)];
  }
  EXPECT_EQ(seen["f1b5"], 3);
  EXPECT_EQ(seen["f1c4"], 2);
  EXPECT_FALSE(book.choose(after({"g1f3"}), Choice::Best, 0, &m));
}

// Sixteen bytes of one entry.
std::vector<uint8_t> entry(uint64_t key, uint16_t move, uint16_t weight) {
  std::vector<uint8_t> b;
  for (int i = 7; i >= 0; --i) b.push_back(static_cast<uint8_t>(key >> (8 * i)));
  b.push_back(static_cast<uint8_t>(move >> 8));
  b.push_back(static_cast<uint8_t>(move));
  b.push_back(static_cast<uint8_t>(weight >> 8));
  b.push_back(static_cast<uint8_t>(weight));
  for (int i = 0; i < 4; ++i) b.push_back(0);
  return b;
}

TEST(PolyglotBook, ZeroWeightsAndIllegalMovesAreNeverPlayed) {
  const uint64_t start = book_key(rules::start_position());
  std::vector<uint8_t> bytes;
  for (const auto& e : {entry(start, 12 * 64 + 28, 0), entry(start, 12 * 64 + 36, 50),  // e2e4 weight 0, e2e5
                        entry(start, 1 * 64 + 18, 1)}) // b1c3
    bytes.insert(bytes.end(), e.begin(), e.end());
  Book book;
  std::string error;
  ASSERT_TRUE(book.parse(bytes, &error)) << error;
  EXPECT_EQ(candidates_text(book, rules::start_position()), "e2e4:0 b1c3:1");
  for (uint32_t r = 0; r < 20; ++r) {
    rules::Move m;
    ASSERT_TRUE(book.choose(rules::start_position(), Choice::Weighted, r, &m));
    EXPECT_EQ(rules::move_to_uci(m), "b1c3");
  }
}

TEST(PolyglotBook, RefusesHostileFilesAndKeepsWhatItHad) {
  const std::vector<uint8_t> good = fixture_bytes();
  ASSERT_EQ(good.size(), 320u);
  std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
  std::vector<uint8_t> unsorted = good;
  std::swap_ranges(unsorted.begin(), unsorted.begin() + 16, unsorted.begin() + 16);
  std::vector<uint8_t> bad_promotion = good;
  bad_promotion[16 * 3 + 8] |= 0x70;  // promotion piece 7
  std::vector<uint8_t> null_move = good;
  null_move[16 * 5 + 8] = 0;
  null_move[16 * 5 + 9] = 0;
  const struct {
    const std::vector<uint8_t>* bytes;
    const char* reason;
  } cases[] = {
      {&truncated, "truncated: 319 bytes"}, {&unsorted, "not sorted by key (entry 2)"},
      {&bad_promotion, "entry 4 holds no move"}, {&null_move, "entry 6 holds no move"},
  };
  Book book;
  std::string error;
  ASSERT_TRUE(book.parse(good, &error));
  for (const auto& c : cases) {
    error.clear();
    EXPECT_FALSE(book.parse(*c.bytes, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(book.size(), 20u);
  }
  for (const std::string& path : {std::string("/nonexistent/book.bin"), std::string(TAMSIN_TEST_DATA_DIR),
                                  std::string("/dev/zero")}) {
    error.clear();
    EXPECT_FALSE(book.load(path, &error)) << path;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(book.size(), 20u);
  }
  EXPECT_FALSE(book.parse({}, &error));
  EXPECT_NE(error.find("no entries"), std::string::npos) << error;
  // A file past the size limit is refused before anything is read (a sparse
  // file: no disk is used).
  testing_support::ScratchDir scratch;
  scratch.create("polyglot", false);
  const std::filesystem::path huge = std::filesystem::path(scratch.path) / "huge.bin";
  { std::ofstream(huge, std::ios::binary).put('\0'); }
  std::filesystem::resize_file(huge, static_cast<uintmax_t>(MAX_BOOK_BYTES) + ENTRY_BYTES);
  EXPECT_FALSE(book.load(huge.string(), &error));
  EXPECT_NE(error.find("larger than 256 MB"), std::string::npos) << error;
  EXPECT_EQ(book.size(), 20u);
  scratch.remove();
}

}  // namespace
}  // namespace tamsin::polyglot
