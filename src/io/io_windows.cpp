// Line input and output on Windows: standard input may be a console, a pipe
// that answers PeekNamedPipe, or anything else (a file, a device, a pipe of a
// compatibility layer that cannot be peeked), which a reader thread serves.
#include <windows.h>

#include <io.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "io/io_system.h"

namespace tamsin::io_system {

namespace {

HANDLE in_handle = nullptr;
HANDLE out_handle = nullptr;
HANDLE err_handle = nullptr;

// How "is a line waiting" is answered for the standard input; chosen at the
// first use of the input, by whichever thread reads first.
enum class InputKind {
  Console,   // the console's pending input events
  Pipe,      // the bytes PeekNamedPipe reports
  Thread,    // the bytes a reader thread has handed over
  Blocking,  // no test possible (the reader thread could not start): always waiting
};
InputKind input_kind = InputKind::Blocking;
std::atomic<bool> input_set_up{false};  // input_kind chosen
std::mutex set_up_mutex;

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

// Moves what the reader thread has handed over into buffer, first waiting
// for something when `block` is set. False at the end of the input with
// nothing left to move.
bool take_from_thread(LineBuffer& buffer, bool block) {
  ThreadInput& shared = thread_input();
  std::unique_lock<std::mutex> lock(shared.mutex);
  if (block) shared.changed.wait(lock, [&shared] { return shared.len > 0 || shared.ended; });
  const int n = shared.len < buffer.free_size() ? shared.len : buffer.free_size();
  std::memcpy(buffer.free_space(), shared.bytes, static_cast<size_t>(n));
  buffer.added(n);
  std::memmove(shared.bytes, shared.bytes + n, static_cast<size_t>(shared.len - n));
  shared.len -= n;
  if (n > 0) shared.changed.notify_all();
  if (shared.len == 0 && shared.ended) buffer.mark_ended();
  return n > 0 || !shared.ended;
}

void choose_input_kind() {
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

void set_up_input() {
  if (input_set_up.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> lock(set_up_mutex);
  if (input_set_up.load(std::memory_order_relaxed)) return;
  choose_input_kind();
  input_set_up.store(true, std::memory_order_release);
}

// One ReadFile into buffer, of at most `limit` bytes, blocking until there is
// one; false at the end of the input or on an error. At a console a line
// typed as Ctrl+Z is the end of the input, as for every console program.
bool read_file(LineBuffer& buffer, DWORD limit) {
  if (buffer.free_size() == 0) return true;
  if (limit > static_cast<DWORD>(buffer.free_size())) limit = static_cast<DWORD>(buffer.free_size());
  char* const start = buffer.free_space();
  DWORD n = 0;
  if (!ReadFile(in_handle, start, limit, &n, nullptr) || n == 0 ||
      (input_kind == InputKind::Console && start[0] == '\x1a')) {
    buffer.mark_ended();
    return false;
  }
  buffer.added(static_cast<int>(n));
  return true;
}

// What the console's pending events hold: a pressed Enter key means the line
// before it can be read at once. A buffer fuller than one look can see is
// "cannot tell", so that a long typed line is never missed.
enum class ConsoleInput { Nothing, Line, CannotTell };

ConsoleInput console_input() {
  DWORD events = 0;
  if (!GetNumberOfConsoleInputEvents(in_handle, &events)) return ConsoleInput::CannotTell;
  if (events == 0) return ConsoleInput::Nothing;
  static INPUT_RECORD records[512];
  constexpr DWORD kRecords = sizeof records / sizeof records[0];
  DWORD seen = 0;
  if (!PeekConsoleInputW(in_handle, records, kRecords, &seen)) return ConsoleInput::CannotTell;
  for (DWORD i = 0; i < seen; ++i) {
    const INPUT_RECORD& r = records[i];
    if (r.EventType != KEY_EVENT || !r.Event.KeyEvent.bKeyDown) continue;
    if (r.Event.KeyEvent.wVirtualKeyCode == VK_RETURN || r.Event.KeyEvent.uChar.UnicodeChar == L'\r') {
      return ConsoleInput::Line;
    }
  }
  return seen == kRecords ? ConsoleInput::CannotTell : ConsoleInput::Nothing;
}

HANDLE output_handle(Stream stream) {
  HANDLE& handle = stream == Stream::Out ? out_handle : err_handle;
  if (handle == nullptr) handle = GetStdHandle(stream == Stream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  return handle;
}

}  // namespace

bool read_more(LineBuffer& buffer) {
  set_up_input();
  if (input_kind == InputKind::Thread) return take_from_thread(buffer, true);
  return read_file(buffer, static_cast<DWORD>(LineBuffer::kSize));
}

bool read_available(LineBuffer& buffer) {
  set_up_input();
  switch (input_kind) {
    case InputKind::Console:
      // A console gives no byte before its line is complete: read only then.
      switch (console_input()) {
        case ConsoleInput::Nothing:
          return true;
        case ConsoleInput::Line:
          read_file(buffer, static_cast<DWORD>(LineBuffer::kSize));
          return true;
        default:
          return false;
      }
    case InputKind::Pipe: {
      // A failing peek (the writer has gone, or an error) counts as input
      // waiting; the read that follows finds the end of the input.
      DWORD available = 0;
      if (!PeekNamedPipe(in_handle, nullptr, 0, nullptr, &available, nullptr)) return false;
      if (available > 0) read_file(buffer, available);
      return true;
    }
    case InputKind::Thread:
      take_from_thread(buffer, false);
      return true;
    default:
      return false;
  }
}

void write_all(Stream stream, const char* s, size_t n) {
  const HANDLE handle = output_handle(stream);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  while (n > 0) {
    DWORD written = 0;
    const DWORD part = n > 65536 ? 65536 : static_cast<DWORD>(n);
    if (!WriteFile(handle, s, part, &written, nullptr) || written == 0) return;  // the reader has gone
    s += written;
    n -= written;
  }
}

bool input_is_terminal() {
  set_up_input();
  return input_kind == InputKind::Console;
}

// GUIs on Windows end an engine with "quit" and then by force: no signal to catch.
void end_input_on_termination() {}

// The console's reader thread cannot be woken from the interrupt, so the key
// ends the program at once there, as it does any console program.
void end_input_on_interrupt() { std::signal(SIGINT, SIG_DFL); }

// A reader thread already serving the old input keeps doing so; the tests
// that redirect the input run on POSIX only.
void redirect(int new_in, int new_out, int new_err) {
  in_handle = reinterpret_cast<HANDLE>(_get_osfhandle(new_in));
  out_handle = reinterpret_cast<HANDLE>(_get_osfhandle(new_out));
  err_handle = reinterpret_cast<HANDLE>(_get_osfhandle(new_err));
  if (input_kind != InputKind::Thread) input_set_up.store(false);
}

int64_t physical_memory_bytes() {
  MEMORYSTATUSEX status;
  status.dwLength = sizeof status;
  return GlobalMemoryStatusEx(&status) ? static_cast<int64_t>(status.ullTotalPhys) : 0;
}

}  // namespace tamsin::io_system
