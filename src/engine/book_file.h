// Inside the seam: the probe of the .bin book a front end named.
#pragma once
#include <cstdint>

#include "rules/chess.h"

namespace tamsin::engine::detail {

// True while a .bin book stands in for the own books.
bool book_file_active();
// Makes the weighted choice reproducible.
void seed_book_file(uint32_t seed);

}  // namespace tamsin::engine::detail
