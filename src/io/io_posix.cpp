#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "io/io_system.h"

namespace tamsin::io_system {

namespace {

int in_fd = 0, out_fd = 1, err_fd = 2;

// The termination signal's wake-up: the handler writes a byte to this pipe,
// which every wait for input also watches (-1 until it is set up).
int wake_read_fd = -1, wake_write_fd = -1;
volatile std::sig_atomic_t terminated = 0;

void on_termination(int) {
  terminated = 1;
  if (wake_write_fd >= 0) {
    const ssize_t ignored = ::write(wake_write_fd, "t", 1);
    (void)ignored;
  }
}

enum class Wait { Readable, Nothing, Terminated, Failed };

// Waits (timeout_ms < 0: without limit) until the input has bytes or has
// ended, or termination was asked for. Lines sent before the signal are
// still read: termination counts only once the input holds nothing.
Wait wait_for_input(int timeout_ms) {
  for (;;) {
    struct pollfd p[2] = {{in_fd, POLLIN, 0}, {wake_read_fd, POLLIN, 0}};
    const int r = ::poll(p, wake_read_fd >= 0 ? 2 : 1, terminated ? 0 : timeout_ms);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return Wait::Failed;
    if (p[0].revents != 0) return Wait::Readable;
    return terminated ? Wait::Terminated : Wait::Nothing;
  }
}

// The interrupt key at a person's console: a note on the way out, then as
// termination.
void on_interrupt(int) {
  static constexpr char kNote[] = "\nInterrupted: ending as at the end of input\n";
  const ssize_t ignored = ::write(out_fd, kNote, sizeof kNote - 1);
  (void)ignored;
  on_termination(0);
}

// Sets up the wake-up pipe (once) and makes `handler` answer `signal`.
void end_input_on(int signal, void (*handler)(int)) {
  int fds[2];
  if (wake_read_fd < 0 && ::pipe(fds) == 0) {
    for (const int fd : fds) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
    wake_read_fd = fds[0];
    wake_write_fd = fds[1];
  }
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
}

}  // namespace

void end_input_on_termination() { end_input_on(SIGTERM, on_termination); }

void end_input_on_interrupt() { end_input_on(SIGINT, on_interrupt); }

bool read_more(LineBuffer& buffer) {
  if (buffer.free_size() == 0) return true;
  for (;;) {
    if (wait_for_input(-1) == Wait::Terminated) {
      buffer.mark_ended();
      return false;
    }
    const ssize_t n = ::read(in_fd, buffer.free_space(), static_cast<size_t>(buffer.free_size()));
    if (n > 0) {
      buffer.added(static_cast<int>(n));
      return true;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    buffer.mark_ended();
    return false;
  }
}

bool read_available(LineBuffer& buffer) {
  switch (wait_for_input(0)) {
    case Wait::Readable: read_more(buffer); break;  // bytes or the end of input: the read returns at once
    case Wait::Terminated: buffer.mark_ended(); break;
    case Wait::Nothing: break;
    case Wait::Failed: return false;
  }
  return true;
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
