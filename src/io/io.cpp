#include "io/io.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "io/io_system.h"

namespace tamsin {

namespace {

bool chatter_muted = false;
const char* error_prefix = "";

// Bytes read from the input but not yet handed out as lines.
LineBuffer pending;

OutputFilter output_filter = nullptr;

// Formats into a buffer on the stack; a longer text (a FEN or a word echoed
// back whole) is formatted again into one of its own size, so that every
// line reaches the output whole, its newline included.
void vwrite(io_system::Stream stream, const char* fmt, va_list ap, OutputFilter keep) {
  char buf[4096];
  va_list again;
  va_copy(again, ap);
  const int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
  if (n <= 0) {
    va_end(again);
    return;
  }
  const char* text = buf;
  std::string longer;
  if (n >= static_cast<int>(sizeof buf)) {
    longer.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(longer.data(), longer.size(), fmt, again);
    text = longer.data();
  }
  va_end(again);
  if (keep != nullptr && !keep(text)) return;
  io_system::write_all(stream, text, static_cast<size_t>(n));
}

}  // namespace

bool read_input_line(char* buf, int size) { return pending.take_line(buf, size, io_system::read_more); }

bool read_whole_input_line(std::string* line) {
  return pending.take_whole_line(line, WHOLE_LINE_LIMIT, io_system::read_more);
}

bool input_line_ready() {
  if (pending.line_ready()) return true;
  if (!io_system::read_available(pending)) return true;  // a failing test counts as input waiting
  return pending.line_ready();
}

bool input_is_terminal() { return io_system::input_is_terminal(); }

void end_input_on_termination() { io_system::end_input_on_termination(); }

void end_input_on_interrupt() { io_system::end_input_on_interrupt(); }

int64_t physical_memory_bytes() { return io_system::physical_memory_bytes(); }

void out(const char* fmt, ...) {
  if (chatter_muted) return;
  va_list ap;
  va_start(ap, fmt);
  vwrite(io_system::Stream::Out, fmt, ap, output_filter);
  va_end(ap);
}

void out_line(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vwrite(io_system::Stream::Out, fmt, ap, nullptr);
  va_end(ap);
}

void set_chatter_muted(bool muted) { chatter_muted = muted; }

void err(const char* fmt, ...) {
  // The prefix joins the format (it holds no conversions), so that the
  // message still goes out in one write.
  char prefixed[512];
  const int n = std::snprintf(prefixed, sizeof prefixed, "%s%s", error_prefix, fmt);
  va_list ap;
  va_start(ap, fmt);
  vwrite(io_system::Stream::Err, n > 0 && n < static_cast<int>(sizeof prefixed) ? prefixed : fmt, ap, nullptr);
  va_end(ap);
}

void set_error_prefix(const char* prefix) { error_prefix = prefix; }

void set_output_filter(OutputFilter keep) { output_filter = keep; }

void set_io_fds(int new_in, int new_out, int new_err) {
  io_system::redirect(new_in, new_out, new_err);
  pending.clear();
}

}  // namespace tamsin
