// Opening books: the engine's own weighted books "tamsbook.w" / "tamsbook.b"
// and the conversion of a user's "book.txt" into "book.w" / "book.b".
#pragma once
#include <cstdint>

#include "core/board.h"
#include "core/zeroed_array.h"

namespace tamsin {

constexpr int BOOK_CAPACITY = 131072;

// Calendar time in seconds, the seed of a probe's draw by default.
int64_t system_calendar_seconds();

// A game's use of the own book: a search worker's own.
struct BookState {
  // Candidate list of the last probe: one entry per unit of weight.
  ZeroedArray<int32_t, BOOK_CAPACITY> book_from;
  ZeroedArray<int32_t, BOOK_CAPACITY> book_to;
  int32_t book_count = 0;

  int32_t book_tries = 2;      // the own book is probed only while nonzero
  int32_t last_book_move = 0;  // move_number of the last book move played
  uint32_t random_state = 1;   // the draw's pseudo-random generator
  // Where a probe takes its seed: calendar seconds, or a test's fixed time so
  // that a probe can be made reproducible.
  int64_t (*calendar_seconds)() = system_calendar_seconds;
};

// Folders searched, in this order, for the own books when the working
// directory has none: the data folder found from the executable's location
// (set at program start; see book/data_dir.h), then the build tree's data
// folder compiled in. A nullptr folder is skipped. Process-wide: where the
// program was installed, set once before any game starts.
extern const char* book_install_dir;
extern const char* book_data_dir;


// The book's pseudo-random generator: seedable, values 0..32767.
void seed_book_random(BookState& s, uint32_t seed);
int book_random(BookState& s);

// Looks the position on b up in the own book of the engine's colour. On a
// hit (total weight of at least 3) sets chosen_from/chosen_to to a weighted
// random choice, records last_book_move and returns 1; otherwise returns 0.
int probe_book(Board& b, BookState& s);

// Converts "book.txt" into "book.w" or "book.b" for the current colour unless
// that file already exists.
void convert_user_book(Board& b);

}  // namespace tamsin
