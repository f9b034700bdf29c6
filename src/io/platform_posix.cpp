#include "io/platform.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace tamsin {

void survive_closed_output() { std::signal(SIGPIPE, SIG_IGN); }

bool sync_file(std::FILE* f) { return ::fsync(::fileno(f)) == 0; }

bool replace_file(const char* temp, const char* target) { return std::rename(temp, target) == 0; }

void follow_links(const char* path, char* out, size_t size) {
  std::snprintf(out, size, "%s", path);
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(out, &st) != 0 || !S_ISLNK(st.st_mode)) return;
    char target[1000];
    const ssize_t n = ::readlink(out, target, sizeof target - 1);
    if (n <= 0) return;
    target[n] = '\0';
    char next[1000];
    const char* slash = std::strrchr(out, '/');
    if (target[0] == '/' || slash == nullptr) {
      std::snprintf(next, sizeof next, "%s", target);
    } else {
      const int folder = static_cast<int>(slash - out) + 1;
      if (std::snprintf(next, sizeof next, "%.*s%s", folder, out, target) >= static_cast<int>(sizeof next)) return;
    }
    if (std::strlen(next) >= size) return;
    std::snprintf(out, size, "%s", next);
  }
}

bool may_replace(const char* path) {
  struct stat st;
  if (::stat(path, &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode);
}

std::vector<std::string> folder_entries(const char* folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder);
  if (dir == nullptr) return names;
  while (const struct dirent* e = ::readdir(dir))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
  ::closedir(dir);
  return names;
}

long process_id() { return static_cast<long>(::getpid()); }

bool process_alive(long pid) {
  if (pid <= 0 || pid != static_cast<long>(static_cast<pid_t>(pid))) return true;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

std::string executable_path() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof path) return {};
  return std::string(path, static_cast<size_t>(n));
}

}  // namespace tamsin
