#include "book/data_dir.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tamsin {

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

// The folder part of a path (everything before the last separator), keeping a
// lone root separator.
std::string_view parent_of(std::string_view path) {
  size_t end = path.size();
  while (end > 1 && is_separator(path[end - 1])) --end;
  const size_t cut = path.find_last_of("/\\", end - 1);
  if (cut == std::string_view::npos) return {};
  return path.substr(0, cut == 0 ? 1 : cut);
}

}  // namespace

std::string data_dir_for_executable_folder(std::string_view folder) {
  while (folder.size() > 1 && is_separator(folder.back())) folder.remove_suffix(1);
  if (folder.empty()) return {};
  const size_t cut = folder.find_last_of("/\\");
  const std::string_view name = cut == std::string_view::npos ? folder : folder.substr(cut + 1);
  if (name != "bin") return std::string(folder);
  // A bare "bin" is the working directory's.
  const std::string_view prefix = cut == std::string_view::npos ? std::string_view(".") : parent_of(folder);
  std::string data(prefix);
  if (!is_separator(data.back())) data += '/';
  return data + "share/tamsin";
}

std::string executable_folder() {
  char path[4096];
#ifdef _WIN32
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  if (n == 0 || n >= sizeof path) return {};
  const size_t length = n;
#else
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof path) return {};
  const size_t length = static_cast<size_t>(n);
#endif
  return std::string(parent_of(std::string_view(path, length)));
}

}  // namespace tamsin
