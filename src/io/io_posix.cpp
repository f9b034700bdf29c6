#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "io/io_system.h"

namespace tamsin::io_system {

namespace {

int in_fd = 0, out_fd = 1, err_fd = 2;

}  // namespace

bool read_more(LineBuffer& buffer) {
  if (buffer.free_size() == 0) return true;
  for (;;) {
    const ssize_t n = ::read(in_fd, buffer.free_space(), static_cast<size_t>(buffer.free_size()));
    if (n > 0) {
      buffer.added(static_cast<int>(n));
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    buffer.mark_ended();
    return false;
  }
}

bool read_available(LineBuffer& buffer) {
  struct pollfd p = {in_fd, POLLIN, 0};
  for (;;) {
    const int r = ::poll(&p, 1, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return false;
    if (r > 0) read_more(buffer);  // bytes or the end of input: the read returns at once
    return true;
  }
}

void write_all(Stream stream, const char* s, size_t n) {
  const int fd = stream == Stream::Out ? out_fd : err_fd;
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

bool input_is_terminal() { return ::isatty(in_fd) != 0; }

void redirect(int new_in, int new_out, int new_err) {
  in_fd = new_in;
  out_fd = new_out;
  err_fd = new_err;
}

int64_t physical_memory_bytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGE_SIZE);
  return pages > 0 && page_size > 0 ? static_cast<int64_t>(pages) * page_size : 0;
}

}  // namespace tamsin::io_system
