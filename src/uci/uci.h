// The UCI front end: entered when the process's first line is "uci".
#pragma once

namespace tamsin::uci {

// Answers the "uci" line already read, then runs a session on standard input
// until "quit" or the end of input. Returns the exit status.
int run();

}  // namespace tamsin::uci
