#include "io/platform.h"

#include <windows.h>

#include <io.h>

#include <cstring>

namespace tamsin {

// Windows has no broken-pipe signal: a write to a closed pipe already fails.
void survive_closed_output() {}

bool sync_file(std::FILE* f) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
  return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle) != 0;
}

// std::rename refuses an existing target here; MoveFileEx replaces it, and
// write-through returns only once the move is on the disk. A target another
// program holds open for a moment (a virus scanner, a GUI reading the record)
// refuses the move; it is tried again for about a fifth of a second.
bool replace_file(const char* temp, const char* target) {
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExA(temp, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    const DWORD error = GetLastError();
    if (attempt == 10 || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)) return false;
    Sleep(20);
  }
}

// Links are not followed here: the file is replaced where the path names it.
void follow_links(const char* path, char* out, size_t size) { std::snprintf(out, size, "%s", path); }

bool may_replace(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  }
  return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

std::vector<std::string> folder_entries(const char* folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  const std::string pattern = std::string(folder) + "\\*";
  const HANDLE h = FindFirstFileA(pattern.c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    if (std::strcmp(found.cFileName, ".") != 0 && std::strcmp(found.cFileName, "..") != 0)
      names.emplace_back(found.cFileName);
  } while (FindNextFileA(h, &found));
  FindClose(h);
  return names;
}

long process_id() { return static_cast<long>(GetCurrentProcessId()); }

bool process_alive(long pid) {
  if (pid <= 0) return true;
  const HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (h == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;  // no such process
  const bool running = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
  CloseHandle(h);
  return running;
}

// The wide name, turned into the code page the narrow file functions use
// (UTF-8 under the program's manifest); a name that code page cannot hold
// counts as unknown rather than a wrong folder.
std::string executable_path() {
  wchar_t wide[32768];
  const DWORD n = GetModuleFileNameW(nullptr, wide, sizeof wide / sizeof wide[0]);
  if (n == 0 || n >= sizeof wide / sizeof wide[0]) return {};
  const UINT code_page = GetACP();
  const DWORD flags = code_page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL lossy = FALSE;
  BOOL* const lossy_out = code_page == CP_UTF8 ? nullptr : &lossy;
  const int size = WideCharToMultiByte(code_page, flags, wide, static_cast<int>(n), nullptr, 0, nullptr, lossy_out);
  if (size <= 0 || lossy) return {};
  std::string path(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(code_page, flags, wide, static_cast<int>(n), path.data(), size, nullptr, nullptr);
  return path;
}

}  // namespace tamsin
