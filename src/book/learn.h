// The learning table: root search results kept from game to game.
#pragma once
#include <cstdint>

#include "book/book.h"
#include "core/board.h"

namespace tamsin {

constexpr int LEARN_ENTRIES = 8192;
constexpr int LEARN_MASK = 0x1FFF;

// The table of a search worker, and whether it goes to and from its file.
struct LearnTable {
  int64_t learn_key[LEARN_ENTRIES] = {};  // low key word, sign-extended
  int32_t learn_score[LEARN_ENTRIES] = {};
  int32_t learn_from[LEARN_ENTRIES] = {};
  int32_t learn_to[LEARN_ENTRIES] = {};
  int32_t learn_depth[LEARN_ENTRIES] = {};
  // While false, read_learning and write_learning touch no file (several
  // engines in one folder, repeatable test runs). True at start.
  bool learning_file_enabled = true;
  // Set for a person at the console: a learning file that is not there yet
  // (every first game in a folder) is not worth a message; one that exists but
  // cannot be read still is.
  bool learning_file_quiet_when_missing = false;
};

inline int learn_index(uint32_t key_lo) { return static_cast<int>((key_lo + 1u) & LEARN_MASK); }

// The learning file is used while fewer than this many moves have passed
// since the last book move.
constexpr int LEARN_WINDOW = 32;

// 1 while move_number - last_book_move < LEARN_WINDOW.
int learning_window_open(const Board& b, const BookState& s);

// Replaces the table by "learn.w" / "learn.b" of the current colour; a file
// that cannot be opened is reported on standard error and changes nothing.
void read_learning(const Board& b, LearnTable& t);

// Inside the learning window, rewrites the file of the current colour from
// the table (atomically: the old file survives a failed write).
void write_learning(const Board& b, const BookState& s, const LearnTable& t);

}  // namespace tamsin
