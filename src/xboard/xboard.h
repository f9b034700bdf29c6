// The xboard protocol 2 front end: entered when the GUI's handshake says
// "protover N" with N >= 2, it runs the rest of the session.
#pragma once

namespace tamsin::xboard {

// Answers the features and then reads and executes command lines until
// "quit" or the end of input. Returns the process's exit status.
int run_protocol2();

}  // namespace tamsin::xboard
