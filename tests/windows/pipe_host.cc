// Starts a Windows program the way a Windows chess GUI does and relays its
// own standard input and output to it, so that tests driving this host from
// the outside reach the program through the input a GUI gives it:
//   pipe_host.exe CHILD.exe            anonymous pipes (CreatePipe) on the
//                                      child's standard input and output
//   pipe_host.exe --console CHILD.exe  a console on the child's standard
//                                      input: every byte is typed into it as
//                                      a key event, a line end as Enter
// The host ends with the child's exit code once the child's output ends.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

HANDLE host_in = INVALID_HANDLE_VALUE;  // the host's own standard input and output,
HANDLE host_out = INVALID_HANDLE_VALUE; // kept before a console of its own replaces them
HANDLE child_input = INVALID_HANDLE_VALUE;  // the host's end of the child's input
bool console_mode = false;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "pipe_host: %s failed (error %lu)\n", what, GetLastError());
  std::exit(3);
}

// Types one character into the console as a key press and release.
void type_key(wchar_t c) {
  INPUT_RECORD keys[2] = {};
  for (int i = 0; i < 2; ++i) {
    keys[i].EventType = KEY_EVENT;
    keys[i].Event.KeyEvent.bKeyDown = i == 0;
    keys[i].Event.KeyEvent.wRepeatCount = 1;
    keys[i].Event.KeyEvent.uChar.UnicodeChar = c;
    keys[i].Event.KeyEvent.wVirtualKeyCode = c == L'\r' ? VK_RETURN : 0;
  }
  DWORD written = 0;
  WriteConsoleInputW(child_input, keys, 2, &written);
}

// Relays the host's standard input to the child until it ends, then closes
// the child's input (a pipe's end of input) or types Ctrl+Z and Enter (a
// console's).
DWORD WINAPI relay_input(void*) {
  char buf[4096];
  DWORD n = 0;
  while (ReadFile(host_in, buf, sizeof buf, &n, nullptr) && n > 0) {
    if (!console_mode) {
      DWORD written = 0;
      if (!WriteFile(child_input, buf, n, &written, nullptr)) break;
      continue;
    }
    for (DWORD i = 0; i < n; ++i) {
      if (buf[i] == '\r') continue;
      type_key(buf[i] == '\n' ? L'\r' : static_cast<wchar_t>(static_cast<unsigned char>(buf[i])));
    }
  }
  if (console_mode) {
    type_key(L'\x1a');
    type_key(L'\r');
  } else {
    CloseHandle(child_input);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  host_in = GetStdHandle(STD_INPUT_HANDLE);
  host_out = GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE host_err = GetStdHandle(STD_ERROR_HANDLE);
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "--console") == 0) {
    console_mode = true;
    first = 2;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: pipe_host [--console] CHILD.exe [ARGS]\n");
    return 2;
  }
  std::string command;
  for (int i = first; i < argc; ++i) {
    if (!command.empty()) command += ' ';
    command += '"';
    command += argv[i];
    command += '"';
  }

  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE child_stdin = INVALID_HANDLE_VALUE;
  if (console_mode) {
    // A console of the host's own, whatever it was started from.
    FreeConsole();
    if (!AllocConsole()) fail("AllocConsole");
    child_stdin = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                              OPEN_EXISTING, 0, nullptr);
    if (child_stdin == INVALID_HANDLE_VALUE) fail("opening CONIN$");
    child_input = child_stdin;
  } else {
    if (!CreatePipe(&child_stdin, &child_input, &inherit, 0)) fail("CreatePipe (input)");
    SetHandleInformation(child_input, HANDLE_FLAG_INHERIT, 0);
  }
  HANDLE child_output = INVALID_HANDLE_VALUE;
  HANDLE child_stdout = INVALID_HANDLE_VALUE;
  if (!CreatePipe(&child_output, &child_stdout, &inherit, 0)) fail("CreatePipe (output)");
  SetHandleInformation(child_output, HANDLE_FLAG_INHERIT, 0);
  HANDLE child_stderr = INVALID_HANDLE_VALUE;
  if (!DuplicateHandle(GetCurrentProcess(), host_err, GetCurrentProcess(), &child_stderr, 0,
                       TRUE, DUPLICATE_SAME_ACCESS)) {
    child_stderr = child_stdout;
  }

  STARTUPINFOA start = {};
  start.cb = sizeof start;
  if (console_mode) {
    // A console input handle reaches the child as the standard handle it
    // inherits, not through the start-up information.
    SetStdHandle(STD_INPUT_HANDLE, child_stdin);
    SetStdHandle(STD_OUTPUT_HANDLE, child_stdout);
    SetStdHandle(STD_ERROR_HANDLE, child_stderr);
  } else {
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = child_stdin;
    start.hStdOutput = child_stdout;
    start.hStdError = child_stderr;
  }
  PROCESS_INFORMATION child = {};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &child)) {
    fail("CreateProcess");
  }
  // The child holds its own copies now; the output pipe ends when it exits.
  CloseHandle(child_stdout);
  if (!console_mode) CloseHandle(child_stdin);
  if (child_stderr != child_stdout) CloseHandle(child_stderr);
  CloseHandle(child.hThread);

  CreateThread(nullptr, 0, relay_input, nullptr, 0, nullptr);
  char buf[4096];
  DWORD n = 0;
  while (ReadFile(child_output, buf, sizeof buf, &n, nullptr) && n > 0) {
    DWORD written = 0;
    if (!WriteFile(host_out, buf, n, &written, nullptr)) break;
  }
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD code = 3;
  GetExitCodeProcess(child.hProcess, &code);
  // The input relay may still be blocked reading; end the host at once.
  ExitProcess(code);
}
