// Starts a Windows program the way a Windows chess GUI does, with anonymous
// pipes (CreatePipe) on its standard input and output, and relays its own
// standard input and output to it, so that tests driving this host from the
// outside reach the program through the input a GUI gives it:
//   pipe_host.exe CHILD.exe [ARGS]
// The end of the host's input closes the child's input; the host ends with the
// child's exit code once the child's output ends.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

HANDLE host_in = INVALID_HANDLE_VALUE;
HANDLE child_input = INVALID_HANDLE_VALUE;  // the host's end of the child's input pipe

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "pipe_host: %s failed (error %lu)\n", what, GetLastError());
  std::exit(3);
}

DWORD WINAPI relay_input(void*) {
  char buf[4096];
  DWORD n = 0;
  while (ReadFile(host_in, buf, sizeof buf, &n, nullptr) && n > 0) {
    DWORD written = 0;
    if (!WriteFile(child_input, buf, n, &written, nullptr)) break;
  }
  CloseHandle(child_input);
  return 0;
}

}  // namespace

int main() {
  host_in = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE host_out = GetStdHandle(STD_OUTPUT_HANDLE);
  // The wide command line: the child's name may hold any character.
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc < 2) {
    std::fprintf(stderr, "usage: pipe_host CHILD.exe [ARGS]\n");
    return 2;
  }
  std::wstring command;
  for (int i = 1; i < argc; ++i) {
    if (!command.empty()) command += L' ';
    command += L'"';
    command += argv[i];
    command += L'"';
  }

  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE child_stdin = INVALID_HANDLE_VALUE;
  if (!CreatePipe(&child_stdin, &child_input, &inherit, 0)) fail("CreatePipe (input)");
  SetHandleInformation(child_input, HANDLE_FLAG_INHERIT, 0);
  HANDLE child_output = INVALID_HANDLE_VALUE;
  HANDLE child_stdout = INVALID_HANDLE_VALUE;
  if (!CreatePipe(&child_output, &child_stdout, &inherit, 0)) fail("CreatePipe (output)");
  SetHandleInformation(child_output, HANDLE_FLAG_INHERIT, 0);
  HANDLE child_stderr = INVALID_HANDLE_VALUE;
  if (!DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_ERROR_HANDLE), GetCurrentProcess(), &child_stderr, 0,
                       TRUE, DUPLICATE_SAME_ACCESS)) {
    child_stderr = child_stdout;
  }

  STARTUPINFOW start = {};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = child_stdin;
  start.hStdOutput = child_stdout;
  start.hStdError = child_stderr;
  PROCESS_INFORMATION child = {};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &child)) {
    fail("CreateProcess");
  }
  // The child holds its own copies now; the output pipe ends when it exits.
  CloseHandle(child_stdout);
  CloseHandle(child_stdin);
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
