// The console's probe of a .bin book named with --book, in place of the own
// books.
#pragma once

namespace tamsin {

// Installs the probe when a .bin book is set (think's book_probe), else
// leaves the own books.
void install_bin_book_probe();

}  // namespace tamsin
