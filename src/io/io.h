// Line input from standard input and unbuffered line output.
#pragma once

namespace tamsin {

// Longest line kept; the rest of a longer line is read and dropped, so a move
// or command at the start of any line still works.
constexpr int LINE_SIZE = 256;

// Reads one line (newline and a trailing carriage return removed) into buf,
// blocking. Returns false at end of input with buf empty.
bool read_input_line(char* buf, int size);

// True when read_input_line would not block: a whole line is buffered or can
// be read, or input has ended. Used by the polling while pondering.
bool input_line_ready();

// Whether standard input is a terminal rather than a pipe.
bool input_is_terminal();

// Formats and writes with a single write call each.
void out(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void err(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Redirects input and output (tests); resets the input buffer.
void set_io_fds(int in_fd, int out_fd, int err_fd);

}  // namespace tamsin
