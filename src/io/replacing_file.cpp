// Atomic replacement of a file through a temporary file of its own.
#include "io/replacing_file.h"

#include <atomic>
#include <cstring>

#include "io/platform.h"

namespace tamsin {

namespace {

// Temporary files this process has opened, so that two open at once (two
// threads, two writers of one file) never share a name.
std::atomic<long> temp_count{0};

bool all_digits(const std::string& s, size_t begin, size_t end) {
  if (begin >= end) return false;
  for (size_t i = begin; i < end; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// The folder of a path ("." for a bare name) and the name in it.
void split_path(const char* path, std::string* folder, std::string* base) {
  const char* slash = std::strrchr(path, '/');
#ifdef _WIN32
  const char* back = std::strrchr(path, '\\');
  if (back != nullptr && (slash == nullptr || back > slash)) slash = back;
#endif
  if (slash == nullptr) {
    *folder = ".";
    *base = path;
    return;
  }
  *folder = slash == path ? std::string("/") : std::string(path, static_cast<size_t>(slash - path));
  *base = slash + 1;
}

// Removes the temporary files for `target` that processes no longer running
// left behind.
void remove_stale_temp_files(const char* target) {
  std::string folder, base;
  split_path(target, &folder, &base);
  const long self = process_id();
  for (const std::string& name : folder_entries(folder.c_str())) {
    const long owner = temp_file_owner(name, base);
    if (owner == 0 || owner == self || process_alive(owner)) continue;
    std::remove((folder + "/" + name).c_str());
  }
}

}  // namespace

long temp_file_owner(const std::string& name, const std::string& base) {
  // base + "." + pid + "." + count + ".tmp"
  static constexpr const char* kSuffix = ".tmp";
  const size_t suffix_len = std::strlen(kSuffix);
  if (name.size() <= base.size() + 1 + suffix_len || name.compare(0, base.size(), base) != 0 ||
      name[base.size()] != '.' || name.compare(name.size() - suffix_len, suffix_len, kSuffix) != 0)
    return 0;
  const size_t pid_at = base.size() + 1, end = name.size() - suffix_len;
  const size_t dot = name.find('.', pid_at);
  if (dot == std::string::npos || dot >= end || !all_digits(name, pid_at, dot) || !all_digits(name, dot + 1, end) ||
      dot - pid_at > 9)
    return 0;
  return std::stol(name.substr(pid_at, dot - pid_at));
}

ReplacingFile::ReplacingFile(const char* path) {
  follow_links(path, path_, sizeof path_);
  if (!may_replace(path_)) return;
  remove_stale_temp_files(path_);
  temp_path_ = std::string(path_) + "." + std::to_string(process_id()) + "." + std::to_string(temp_count++) + ".tmp";
  // Binary: the same bytes on every system (no CR added before LF on Windows).
  file_ = std::fopen(temp_path_.c_str(), "wb");
}

ReplacingFile::~ReplacingFile() {
  if (file_ != nullptr) discard();
}

void ReplacingFile::discard() {
  std::fclose(file_);
  file_ = nullptr;
  std::remove(temp_path_.c_str());
}

bool ReplacingFile::commit() {
  if (file_ == nullptr) return false;
  bool ok = std::fflush(file_) == 0 && std::ferror(file_) == 0;
  ok = sync_file(file_) && ok;
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (!ok || !replace_file(temp_path_.c_str(), path_)) {
    std::remove(temp_path_.c_str());
    return false;
  }
  return true;
}

}  // namespace tamsin
