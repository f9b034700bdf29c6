// Checks on the files a test leaves behind, and a way to make every new
// file fail to open (which no permission can do for root).
#pragma once
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tamsin::testing_support {

// The names in `folder` that end in ".tmp" (temporary files left behind).
inline std::vector<std::string> temp_files_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) names.push_back(name);
  }
  return names;
}

// While it lives, no new file descriptor can be had: open() fails with EMFILE.
class NoNewFiles {
 public:
  NoNewFiles() {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    const int lowest_free = ::open("/dev/null", O_RDONLY);
    if (lowest_free >= 0) ::close(lowest_free);
    struct rlimit tight = saved_;
    tight.rlim_cur = static_cast<rlim_t>(lowest_free >= 0 ? lowest_free : 0);
    ::setrlimit(RLIMIT_NOFILE, &tight);
  }
  ~NoNewFiles() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
  NoNewFiles(const NoNewFiles&) = delete;
  NoNewFiles& operator=(const NoNewFiles&) = delete;

 private:
  struct rlimit saved_ {};
};

}  // namespace tamsin::testing_support
