// The position as a diagram for a person at the console.
#pragma once
#include <string>

#include "rules/chess.h"

namespace tamsin {

// Ranks 8 to 1 and files a to h, White's pieces in capitals (or chess
// symbols), then the side to move, the last move and the FEN, each line
// ending in a newline. `last_move` is printed as given ("none" when empty).
// Seen from Black's side (`black_below`), ranks 1 to 8 and files h to a.
std::string board_diagram(const rules::Position& pos, bool symbols, const std::string& last_move,
                          bool black_below = false);

// Whether standard output is a terminal whose locale is UTF-8 (LC_ALL, else
// LC_CTYPE, else LANG), so that chess symbols can be shown.
bool terminal_shows_symbols();

}  // namespace tamsin
