// Input and clock polling from inside the search.
#pragma once

#include <cstdint>

#include "console/session.h"

namespace tamsin {

// Run at the end of every generation of the engine's quiet moves: on the
// engine's own time it accounts elapsed time and stops the search at the
// limits; while pondering it reads the opponent's input inside the search.
void poll_input(ConsoleSession& session);

// Makes poll_input(session) the quiet generator's poll hook, for as long as
// the session runs (until the search takes its poll as an argument, the
// hook is a plain function that reaches the session through one pointer).
void install_console_poll(ConsoleSession& session);

// Nonzero when a whole line can be read without blocking, when input has
// ended, when the test itself fails, or when pondering is disabled (so the
// ponder search blocks on the next line at its first poll).
int input_waiting();

}  // namespace tamsin
