#include "io/replacing_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace tamsin {

namespace {

// Follows the symbolic links of path (a relative link target is taken from
// the link's folder) and writes the final name into out. A chain longer than
// the system allows, or a name that does not fit, leaves the last name found.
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

}  // namespace

ReplacingFile::ReplacingFile(const char* path) {
  follow_links(path, path_, sizeof path_);
  std::snprintf(temp_path_, sizeof temp_path_, "%s.tmp", path_);
  file_ = std::fopen(temp_path_, "w");
}

ReplacingFile::~ReplacingFile() {
  if (file_ != nullptr) discard();
}

void ReplacingFile::discard() {
  std::fclose(file_);
  file_ = nullptr;
  std::remove(temp_path_);
}

bool ReplacingFile::commit() {
  if (file_ == nullptr) return false;
  bool ok = std::fflush(file_) == 0 && std::ferror(file_) == 0;
  ok = ::fsync(::fileno(file_)) == 0 && ok;
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (!ok || std::rename(temp_path_, path_) != 0) {
    std::remove(temp_path_);
    return false;
  }
  return true;
}

}  // namespace tamsin
