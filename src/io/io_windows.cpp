// Line input and output on Windows: standard input may be a console, a pipe
// that answers PeekNamedPipe, or anything else (a file, a device, a pipe of a
// compatibility layer that cannot be peeked), which a reader thread serves.
#include <windows.h>

#include <io.h>

#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "driver/io.h"
#include "io/line_buffer.h"

namespace tamsin {

namespace {

HANDLE in_handle = nullptr;
HANDLE out_handle = nullptr;
HANDLE err_handle = nullptr;

// How "is a line waiting" is answered for the standard input; chosen at the
// first use of the input.
enum class InputKind {
  Unknown,
  Console,   // the console's pending input events
  Pipe,      // the bytes PeekNamedPipe reports
  Thread,    // the bytes a reader thread has handed over
  Blocking,  // no test possible (the reader thread could not start): always waiting
};
InputKind input_kind = InputKind::Unknown;

LineBuffer pending;

// Bytes the reader thread has read and the engine has not yet taken.
struct ThreadInput {
  std::mutex mutex;
  std::condition_variable changed;
  char bytes[LineBuffer::kSize];
  int len = 0;
  bool ended = false;
};

// Never destroyed: the detached reader thread may still use it while the
// process exits.
ThreadInput& thread_input() {
  static ThreadInput* shared = new ThreadInput;
  return *shared;
}

// Blocks in ReadFile and hands every chunk over, waiting while the engine has
// not taken the previous bytes; ends at the end of the input or on an error.
void reader_thread(HANDLE handle) {
  ThreadInput& shared = thread_input();
  char chunk[LineBuffer::kSize];
  for (;;) {
    DWORD n = 0;
    const bool got = ReadFile(handle, chunk, sizeof chunk, &n, nullptr) && n > 0;
    std::unique_lock<std::mutex> lock(shared.mutex);
    if (!got) {
      shared.ended = true;
      shared.changed.notify_all();
      return;
    }
    DWORD done = 0;
    while (done < n) {
      shared.changed.wait(lock, [&shared] { return shared.len < LineBuffer::kSize; });
      DWORD part = static_cast<DWORD>(LineBuffer::kSize - shared.len);
      if (part > n - done) part = n - done;
      std::memcpy(shared.bytes + shared.len, chunk + done, part);
      shared.len += static_cast<int>(part);
      done += part;
      shared.changed.notify_all();
    }
  }
}

// Moves what the reader thread has handed over into the pending buffer,
// first waiting for something when `block` is set. False at the end of the
// input with nothing left to move.
bool take_from_thread(bool block) {
  ThreadInput& shared = thread_input();
  std::unique_lock<std::mutex> lock(shared.mutex);
  if (block) shared.changed.wait(lock, [&shared] { return shared.len > 0 || shared.ended; });
  int n = shared.len < pending.free_size() ? shared.len : pending.free_size();
  std::memcpy(pending.free_space(), shared.bytes, static_cast<size_t>(n));
  pending.added(n);
  std::memmove(shared.bytes, shared.bytes + n, static_cast<size_t>(shared.len - n));
  shared.len -= n;
  if (n > 0) shared.changed.notify_all();
  if (shared.len == 0 && shared.ended) pending.mark_ended();
  return n > 0 || !shared.ended;
}

void set_up_input() {
  if (input_kind != InputKind::Unknown) return;
  if (in_handle == nullptr) in_handle = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(in_handle, &mode)) {
    // Window and mouse events would only fill the console's buffer. The
    // buffer is not flushed: it may already hold a line typed ahead, and the
    // line test below looks at key events only.
    SetConsoleMode(in_handle, mode & ~static_cast<DWORD>(ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT));
    input_kind = InputKind::Console;
    return;
  }
  DWORD available = 0;
  if (GetFileType(in_handle) == FILE_TYPE_PIPE &&
      PeekNamedPipe(in_handle, nullptr, 0, nullptr, &available, nullptr)) {
    input_kind = InputKind::Pipe;
    return;
  }
  try {
    std::thread(reader_thread, in_handle).detach();
    input_kind = InputKind::Thread;
  } catch (const std::system_error&) {
    input_kind = InputKind::Blocking;
  }
}

// One blocking ReadFile into the pending buffer, of at most `limit` bytes;
// false at the end of the input or on an error. At a console a line typed as
// Ctrl+Z is the end of the input, as for every console program.
bool read_into_pending(DWORD limit) {
  DWORD n = 0;
  if (limit > static_cast<DWORD>(pending.free_size())) limit = static_cast<DWORD>(pending.free_size());
  char* const start = pending.free_space();
  if (!ReadFile(in_handle, start, limit, &n, nullptr) || n == 0 ||
      (input_kind == InputKind::Console && start[0] == '\x1a')) {
    pending.mark_ended();
    return false;
  }
  pending.added(static_cast<int>(n));
  return true;
}

bool fill_blocking(LineBuffer&) {
  if (input_kind == InputKind::Thread) return take_from_thread(true);
  return read_into_pending(static_cast<DWORD>(LineBuffer::kSize));
}

// Whether the console holds a pressed Enter key among its pending events: the
// line before it can then be read at once. A buffer fuller than one look can
// see counts as waiting too, so that a long typed line is never missed.
bool console_line_waiting() {
  DWORD events = 0;
  if (!GetNumberOfConsoleInputEvents(in_handle, &events)) return true;
  if (events == 0) return false;
  static INPUT_RECORD records[512];
  DWORD seen = 0;
  if (!PeekConsoleInputW(in_handle, records, sizeof records / sizeof records[0], &seen)) return true;
  for (DWORD i = 0; i < seen; ++i) {
    const INPUT_RECORD& r = records[i];
    if (r.EventType != KEY_EVENT || !r.Event.KeyEvent.bKeyDown) continue;
    if (r.Event.KeyEvent.wVirtualKeyCode == VK_RETURN || r.Event.KeyEvent.uChar.UnicodeChar == L'\r') return true;
  }
  return seen == sizeof records / sizeof records[0];
}

// Reads what a pipe holds without blocking; a failing peek (the writer has
// gone, or an error) counts as input waiting, and the read that follows finds
// the end of the input.
bool pipe_line_waiting() {
  DWORD available = 0;
  if (!PeekNamedPipe(in_handle, nullptr, 0, nullptr, &available, nullptr)) return true;
  if (available == 0) return false;
  read_into_pending(available);
  return pending.line_ready();
}

void write_all(HANDLE handle, const char* s, DWORD n) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  while (n > 0) {
    DWORD written = 0;
    if (!WriteFile(handle, s, n, &written, nullptr) || written == 0) return;  // the reader has gone
    s += written;
    n -= written;
  }
}

void vwrite(HANDLE handle, const char* fmt, va_list ap) {
  char buf[4096];
  const int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
  if (n <= 0) return;
  write_all(handle, buf, static_cast<DWORD>(n < static_cast<int>(sizeof buf) ? n : static_cast<int>(sizeof buf) - 1));
}

HANDLE output_handle(HANDLE& handle, DWORD which) {
  if (handle == nullptr) handle = GetStdHandle(which);
  return handle;
}

}  // namespace

bool read_input_line(char* buf, int size) {
  set_up_input();
  return pending.take_line(buf, size, fill_blocking);
}

bool input_line_ready() {
  set_up_input();
  if (pending.line_ready()) return true;
  switch (input_kind) {
    case InputKind::Console:
      return console_line_waiting();
    case InputKind::Pipe:
      return pipe_line_waiting();
    case InputKind::Thread:
      take_from_thread(false);
      return pending.line_ready();
    default:
      return true;
  }
}

bool input_is_terminal() {
  set_up_input();
  return input_kind == InputKind::Console;
}

void out(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vwrite(output_handle(out_handle, STD_OUTPUT_HANDLE), fmt, ap);
  va_end(ap);
}

void err(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vwrite(output_handle(err_handle, STD_ERROR_HANDLE), fmt, ap);
  va_end(ap);
}

// A reader thread already serving the old input keeps doing so; the tests
// that redirect the input run on POSIX only.
void set_io_fds(int new_in, int new_out, int new_err) {
  in_handle = reinterpret_cast<HANDLE>(_get_osfhandle(new_in));
  out_handle = reinterpret_cast<HANDLE>(_get_osfhandle(new_out));
  err_handle = reinterpret_cast<HANDLE>(_get_osfhandle(new_err));
  if (input_kind != InputKind::Thread) input_kind = InputKind::Unknown;
  pending.clear();
}

}  // namespace tamsin
