// Line input from standard input and unbuffered line output.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace tamsin {

// Longest line kept; the rest of a longer line is read and dropped, so a move
// or command at the start of any line still works.
constexpr int LINE_SIZE = 256;

// Reads one line (newline and a trailing carriage return removed) into buf,
// blocking. Returns false at end of input with buf empty.
bool read_input_line(char* buf, int size);

// Reads one whole line (newline and a trailing carriage return removed) into
// *line, blocking; false at end of input with *line empty. A line longer than
// WHOLE_LINE_LIMIT keeps its first WHOLE_LINE_LIMIT characters (the rest is
// read and dropped), so that endless input cannot take all memory.
constexpr size_t WHOLE_LINE_LIMIT = size_t{1} << 26;
// Shares the pending input with read_input_line, so the two may follow each
// other on one stream.
bool read_whole_input_line(std::string* line);

// True when read_input_line would not block: a whole line is buffered or can
// be read, or input has ended. Used by the polling while pondering.
bool input_line_ready();

// Whether standard input is a terminal rather than a pipe.
bool input_is_terminal();

// The machine's physical memory in bytes; 0 when the system does not say.
int64_t physical_memory_bytes();

// Formats and writes with a single write call each. While the chatter is
// muted, out() writes nothing; out_line() always writes (a protocol front end
// mutes the old subset's lines around a search and writes its own).
void out(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void out_line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void set_chatter_muted(bool muted);
void err(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Text err() writes before each message ("# " turns the messages into
// protocol comments for a GUI that reads standard error with standard
// output); empty at start.
void set_error_prefix(const char* prefix);

// When a filter is set, out() writes only the texts it keeps (one text per
// call); nullptr, the default, writes everything. err() is never filtered.
using OutputFilter = bool (*)(const char* text);
void set_output_filter(OutputFilter keep);

// From now on a termination request (SIGTERM) ends the input once the lines
// already sent are read, so the front end quits as at the end of input and
// writes its record once. Called once at start-up.
void end_input_on_termination();
// The same for the interrupt key (SIGINT), for a person at a console, with
// a note on standard output; where the input cannot be ended from the
// signal, the key ends the program at once.
void end_input_on_interrupt();

// Redirects input and output (tests); resets the input buffer.
void set_io_fds(int in_fd, int out_fd, int err_fd);

}  // namespace tamsin
