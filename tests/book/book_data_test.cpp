// Checks of the committed opening books: the engine finds them from any
// working directory, every record is a legal move in its position, every
// position is reachable by book moves, and the first moves are mainstream.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/game_worker.h"
#include "book/book.h"
#include "book/text_file.h"
#include "book_fixture.h"
#include "core/board.h"
#include "core/notation.h"
#include "movegen/attack.h"
#include "movegen/generate.h"
#include "movegen/movelist.h"
#include "movegen/replies.h"

namespace tamsin {
namespace {
using testing_support::TempDirFixture;

struct BookDataTest : TempDirFixture {
  void SetUp() override {
    TempDirFixture::SetUp();
    book_data_dir = TAMSIN_DATA_DIR;
    depth_limit = 10;
  }
};

const char* book_name(int colour) { return colour == WHITE ? "tamsbook.w" : "tamsbook.b"; }

// The keys of the book file, checking its three-line structure on the way.
std::set<int32_t> book_keys(int colour) {
  std::set<int32_t> keys;
  const std::string path = std::string(TAMSIN_DATA_DIR) + "/" + book_name(colour);
  std::FILE* f = std::fopen(path.c_str(), "r");
  EXPECT_NE(f, nullptr) << path;
  if (f == nullptr) return keys;
  char key[TEXT_LINE_SIZE], move[TEXT_LINE_SIZE], weight[TEXT_LINE_SIZE];
  int records = 0;
  while (read_text_line(f, key)) {
    ++records;
    int32_t k = 0, w = 0;
    EXPECT_TRUE(parse_int32_line(key, &k)) << key;
    EXPECT_TRUE(read_text_line(f, move));
    EXPECT_TRUE(read_text_line(f, weight));
    EXPECT_TRUE(parse_int32_line(weight, &w)) << weight;
    EXPECT_GE(w, 1);
    keys.insert(k);
  }
  std::fclose(f);
  EXPECT_GT(records, 100);
  return keys;
}

struct Snapshot {
  int32_t cells[BOARD_CELLS];
  int32_t rights;
  void save() {
    std::memcpy(cells, board, sizeof cells);
    rights = castle_rights;
  }
  void restore() const {
    std::memcpy(board, cells, sizeof cells);
    castle_rights = rights;
    build_piece_lists();
  }
};

// Whether the engine's move is legal on the current board: castling by the
// castling test, any other move by the generator and a king left unattacked.
bool engine_move_is_legal(int from, int to) {
  build_piece_lists();
  if (from >= CASTLE_WHITE_KING) {
    const bool own_code = engine_colour == WHITE ? from <= CASTLE_WHITE_QUEEN : from >= CASTLE_BLACK_KING;
    return from == to && own_code && castle_allowed(from) == 1;
  }
  generate_engine_moves();
  bool generated = false;
  for (int i = block_start(ply); i <= move_end; ++i) generated |= move_from[i] == from && move_to[i] == to;
  if (!generated) return false;
  Snapshot s;
  s.save();
  apply_move(from, to);
  build_piece_lists();
  attacker_hint[ply] = 0;
  const bool safe = opp_attacks_square(engine_king_sq) == 0;
  s.restore();
  return safe;
}

// Distinct candidates of a probe of the current position.
std::set<std::pair<int, int>> book_moves_here() {
  book_tries = 2;
  probe_book();
  std::set<std::pair<int, int>> moves;
  for (int i = 0; i < book_count; ++i) moves.insert({book_from[i], book_to[i]});
  return moves;
}

struct Walk {
  std::set<int32_t> keys;                          // keys in the file
  std::set<std::pair<uint32_t, uint32_t>> seen;    // full keys visited
  std::set<int32_t> verified;                      // keys with every move legal somewhere
  std::map<int32_t, std::string> illegal;          // a failing move for diagnosis

  void visit(int depth) {
    build_piece_lists();
    compute_keys();
    const int32_t key = static_cast<int32_t>(hash_key.lo);
    if (!keys.count(key) || !seen.insert({hash_key.lo, hash_key.hi}).second || depth > 80) return;
    const auto moves = book_moves_here();
    EXPECT_GE(book_count, 3) << key;
    bool all_legal = true;
    std::vector<std::pair<int, int>> legal;
    for (auto [from, to] : moves) {
      if (engine_move_is_legal(from, to)) legal.push_back({from, to});
      else {
        all_legal = false;
        illegal[key] = move_to_text(from, to);
      }
    }
    if (all_legal) verified.insert(key);
    for (auto [from, to] : legal) {
      Snapshot before_move;
      before_move.save();
      apply_move(from, to);
      list_replies();
      const std::vector<std::pair<int, int>> replies = [] {
        std::vector<std::pair<int, int>> r;
        for (int i = 0; i < reply_count; ++i) r.push_back({reply_from[i], reply_to[i]});
        return r;
      }();
      for (auto [rf, rt] : replies) {
        Snapshot before_reply;
        before_reply.save();
        opp_promo_piece = O_QUEEN;
        apply_move(rf, rt);
        visit(depth + 1);
        before_reply.restore();
      }
      before_move.restore();
    }
  }
};

TEST_F(BookDataTest, EveryRecordIsALegalMoveOfAReachablePosition) {
  for (int colour : {WHITE, BLACK}) {
    SCOPED_TRACE(colour == WHITE ? "white book" : "black book");
    use_colour(colour);
    Walk walk;
    walk.keys = book_keys(colour);
    if (colour == WHITE) {
      walk.visit(0);
    } else {
      // The black book starts after White's first move.
      list_replies();
      std::vector<std::pair<int, int>> first;
      for (int i = 0; i < reply_count; ++i) first.push_back({reply_from[i], reply_to[i]});
      for (auto [f, t] : first) {
        Snapshot s;
        s.save();
        apply_move(f, t);
        walk.visit(0);
        s.restore();
      }
    }
    for (const auto& [key, move] : walk.illegal)
      if (!walk.verified.count(key)) ADD_FAILURE() << "illegal book move " << move << " at key " << key;
    for (int32_t key : walk.keys)
      EXPECT_TRUE(walk.verified.count(key)) << "key " << key << " has no visit with every move legal (unreached, or an illegal move)";
  }
}

std::set<std::string> move_texts(const std::set<std::pair<int, int>>& moves) {
  std::set<std::string> texts;
  for (auto [f, t] : moves) texts.insert(move_to_text(f, t));
  return texts;
}

bool subset(const std::set<std::string>& a, const std::set<std::string>& b) {
  for (const std::string& s : a)
    if (!b.count(s)) return false;
  return true;
}

TEST_F(BookDataTest, FirstMovesAreMainstream) {
  use_colour(WHITE);
  const auto white = move_texts(book_moves_here());
  EXPECT_TRUE(white.count("e2e4") && white.count("d2d4")) << ::testing::PrintToString(white);
  EXPECT_TRUE(subset(white, {"e2e4", "d2d4", "c2c4", "g1f3"})) << ::testing::PrintToString(white);

  struct Reply {
    const char* first;
    int from, to;  // White's first move on the rotated board
    std::set<std::string> must, may;
  };
  const Reply replies[] = {
      {"e2e4", 84, 64, {"e7e5", "c7c5"}, {"e7e5", "c7c5", "e7e6", "c7c6", "g8f6", "d7d6", "d7d5", "g7g6"}},
      {"d2d4", 85, 65, {"g8f6", "d7d5"}, {"g8f6", "d7d5", "f7f5", "e7e6", "g7g6", "c7c5", "d7d6"}},
      {"c2c4", 86, 66, {"e7e5"}, {"e7e5", "c7c5", "g8f6", "e7e6", "c7c6", "g7g6"}},
  };
  for (const Reply& r : replies) {
    SCOPED_TRACE(r.first);
    use_colour(BLACK);
    apply_move(r.from, r.to);
    const auto black = move_texts(book_moves_here());
    EXPECT_TRUE(subset(r.must, black)) << ::testing::PrintToString(black);
    EXPECT_TRUE(subset(black, r.may)) << ::testing::PrintToString(black);
  }
}

TEST_F(BookDataTest, PlaysFromTheInstalledBookInAnEmptyWorkingDirectory) {
  use_colour(WHITE);
  ASSERT_EQ(probe_book(), 1);
  EXPECT_EQ(book_tries, 2);
}

}  // namespace
}  // namespace tamsin
