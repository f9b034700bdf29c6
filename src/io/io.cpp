#include "io/io.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace tamsin {

namespace {

int in_fd = 0, out_fd = 1, err_fd = 2;
bool chatter_muted = false;
const char* error_prefix = "";

// Bytes read from the input but not yet handed out as lines.
constexpr int kBufSize = 4096;
char pending[kBufSize];
int pending_len = 0;
bool input_ended = false;

bool pending_has_line() { return std::memchr(pending, '\n', pending_len) != nullptr; }

// One read into the pending buffer; false at end of input or on an error.
bool fill_pending() {
  if (pending_len == kBufSize) return true;
  for (;;) {
    const ssize_t n = ::read(in_fd, pending + pending_len, kBufSize - pending_len);
    if (n > 0) {
      pending_len += static_cast<int>(n);
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    input_ended = true;
    return false;
  }
}

void write_all(int fd, const char* s, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, s, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;  // the reader has gone; nothing more to do with this output
    }
    s += w;
    n -= static_cast<size_t>(w);
  }
}

OutputFilter output_filter = nullptr;

void vwrite(int fd, const char* fmt, va_list ap, OutputFilter keep) {
  char buf[4096];
  const int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
  if (n <= 0) return;
  if (keep != nullptr && !keep(buf)) return;
  write_all(fd, buf, static_cast<size_t>(n < static_cast<int>(sizeof buf) ? n : static_cast<int>(sizeof buf) - 1));
}

}  // namespace

bool read_input_line(char* buf, int size) {
  int kept = 0;
  bool got_any = false;
  for (;;) {
    // Consume what is pending up to a newline.
    int i = 0;
    for (; i < pending_len; ++i) {
      const char c = pending[i];
      if (c == '\n') break;
      if (kept < size - 1) buf[kept++] = c;
    }
    const bool have_newline = i < pending_len;
    got_any = got_any || i > 0 || have_newline;
    const int consumed = have_newline ? i + 1 : i;
    std::memmove(pending, pending + consumed, static_cast<size_t>(pending_len - consumed));
    pending_len -= consumed;
    if (have_newline) break;
    if (input_ended || !fill_pending()) {
      if (!got_any) {
        buf[0] = '\0';
        return false;
      }
      break;  // a last line without its newline
    }
  }
  if (kept > 0 && buf[kept - 1] == '\r') --kept;
  buf[kept] = '\0';
  return true;
}

bool read_whole_input_line(std::string* line) {
  line->clear();
  bool got_any = false;
  for (;;) {
    const char* newline = static_cast<const char*>(std::memchr(pending, '\n', pending_len));
    const int take = newline != nullptr ? static_cast<int>(newline - pending) : pending_len;
    const size_t room = WHOLE_LINE_LIMIT - std::min(WHOLE_LINE_LIMIT, line->size());
    line->append(pending, std::min(room, static_cast<size_t>(take)));
    got_any = got_any || take > 0 || newline != nullptr;
    const int consumed = newline != nullptr ? take + 1 : take;
    std::memmove(pending, pending + consumed, static_cast<size_t>(pending_len - consumed));
    pending_len -= consumed;
    if (newline != nullptr) break;
    if (input_ended || !fill_pending()) {
      if (!got_any) return false;
      break;  // a last line without its newline
    }
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

bool input_line_ready() {
  if (pending_has_line() || input_ended) return true;
  struct pollfd p = {in_fd, POLLIN, 0};
  for (;;) {
    const int r = ::poll(&p, 1, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return true;  // a failing test counts as input waiting
    if (r == 0) return false;
    break;
  }
  // Data or end of input: read what is there and look for a whole line.
  if (!fill_pending()) return true;
  return pending_has_line() || pending_len == kBufSize;
}

bool input_is_terminal() { return ::isatty(in_fd) != 0; }

void out(const char* fmt, ...) {
  if (chatter_muted) return;
  va_list ap;
  va_start(ap, fmt);
  vwrite(out_fd, fmt, ap, output_filter);
  va_end(ap);
}

void out_line(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vwrite(out_fd, fmt, ap, nullptr);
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
  vwrite(err_fd, n > 0 && n < static_cast<int>(sizeof prefixed) ? prefixed : fmt, ap, nullptr);
  va_end(ap);
}

void set_error_prefix(const char* prefix) { error_prefix = prefix; }

void set_output_filter(OutputFilter keep) { output_filter = keep; }

void set_io_fds(int new_in, int new_out, int new_err) {
  in_fd = new_in;
  out_fd = new_out;
  err_fd = new_err;
  pending_len = 0;
  input_ended = false;
}

}  // namespace tamsin
