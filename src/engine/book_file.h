// Inside the seam: the probe of the .bin book a front end named.
#pragma once
#include <cstdint>

#include "rules/chess.h"

namespace tamsin::engine::detail {

// True while a .bin book stands in for the own books.
bool book_file_active();
// A legal book move of `pos` chosen as set; false when the book has none (or
// no .bin book is set).
bool probe_book_file(const rules::Position& pos, rules::Move* out);
// Makes the weighted choice reproducible.
void seed_book_file(uint32_t seed);

}  // namespace tamsin::engine::detail
