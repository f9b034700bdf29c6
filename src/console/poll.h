// Input and clock polling from inside the search.
#pragma once

#include <cstdint>

#include "console/session.h"

namespace tamsin {

// Run at the end of every generation of the engine's quiet moves: on the
// engine's own time it accounts elapsed time and stops the search at the
// limits; while pondering it reads the opponent's input inside the search.
void poll_input(ConsoleSession& session);

// Makes poll_input(session) the game worker's poll (hooks.poll), for as long
// as the session runs (the session is named by one process-wide pointer of
// the console's, which the strength hooks' poll reaches too).
void install_console_poll(ConsoleSession& session);

// poll_input on the session install_console_poll named, for hooks that wrap
// the console's poll.
void poll_installed_session();

// Nonzero when a whole line can be read without blocking, when input has
// ended, when the test itself fails, or when pondering is disabled (so the
// ponder search blocks on the next line at its first poll).
int input_waiting();

}  // namespace tamsin
