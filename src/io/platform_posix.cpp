#include "io/platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <csignal>
#include <cstring>

namespace tamsin {

void survive_closed_output() { std::signal(SIGPIPE, SIG_IGN); }

namespace {

// Only async-signal-safe calls: standard input becomes /dev/null, whose read
// is the end of input; a blocked read sees it once it is restarted.
extern "C" void end_input_on_interrupt(int) {
  static constexpr char kNote[] = "\nInterrupted: ending as at the end of input\n";
  const int saved_errno = errno;
  const int null_fd = ::open("/dev/null", O_RDONLY);
  if (null_fd >= 0) {
    ::dup2(null_fd, 0);
    ::close(null_fd);
  }
  if (::write(1, kNote, sizeof kNote - 1) < 0) {
    // nothing more can be done about a vanished terminal here
  }
  errno = saved_errno;
}

}  // namespace

void interrupt_ends_input() {
  struct sigaction action {};
  action.sa_handler = end_input_on_interrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, nullptr);
}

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

std::string executable_path() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof path) return {};
  return std::string(path, static_cast<size_t>(n));
}

}  // namespace tamsin
