// The system's part of line input and output, under io.cpp: one
// implementation per system (io_posix.cpp, io_windows.cpp). Only io.cpp
// calls these.
#pragma once
#include <cstddef>
#include <cstdint>

#include "io/line_buffer.h"

namespace tamsin::io_system {

enum class Stream { Out, Err };

// Reads more of the standard input into buffer, blocking until at least one
// byte is there; false at the end of the input or on an error (the buffer is
// then marked ended).
bool read_more(LineBuffer& buffer);

// Without blocking, reads into buffer whatever the standard input holds (and
// marks the buffer ended at the end of the input). False when the test itself
// failed or the system cannot tell: input then counts as waiting.
bool read_available(LineBuffer& buffer);

// Writes all n bytes to the stream; gives up silently when its reader has gone.
void write_all(Stream stream, const char* s, size_t n);

// Whether the standard input is a terminal or console.
bool input_is_terminal();

// The machine's physical memory in bytes; 0 when the system does not say.
int64_t physical_memory_bytes();

// From now on a termination request (SIGTERM) ends the input once the lines
// already sent are read, as the end of input does: each front end then
// quits through its own "quit", writing the record. A no-op where the
// system sends no such signal.
void end_input_on_termination();
// The same for the interrupt key (SIGINT), for a person at a console, with
// a note on standard output; where the input cannot be ended from the
// signal, the key ends the program at once.
void end_input_on_interrupt();

// Takes the given descriptors as standard input, output and error (tests).
void redirect(int in_fd, int out_fd, int err_fd);

}  // namespace tamsin::io_system
