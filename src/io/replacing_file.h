// Files replaced atomically: written under a temporary name of this process's
// own, flushed to the disk and renamed over the target, so a crash or a
// failed write never loses the old file and two programs writing the same
// file never mix their bytes. A target that is a symbolic link is replaced
// through the link, and only when the link leads to a regular file.
#pragma once
#include <cstdio>
#include <string>

namespace tamsin {

class ReplacingFile {
 public:
  // Opens "<target>.<process id>.<count>.tmp" for writing, where <target> is
  // path with its symbolic links followed (the link itself stays in place).
  // Not open (nothing written) when the target is there and is not a regular
  // file. Temporary files of this naming left behind by processes that are
  // no longer running (killed in the middle of a write) are removed first.
  explicit ReplacingFile(const char* path);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  bool is_open() const { return file_ != nullptr; }
  std::FILE* get() const { return file_; }
  const std::string& temp_path() const { return temp_path_; }
  // Flushes, syncs and closes the temporary file and renames it over the
  // target. Returns false, removing the temporary file and leaving the
  // target as it was, when any write, the sync, the close or the rename failed.
  bool commit();

 private:
  static constexpr int kPathSize = 1000;
  void discard();
  std::FILE* file_ = nullptr;
  char path_[kPathSize];
  std::string temp_path_;
};

// The process id in a temporary name of ReplacingFile's for the file named
// `base` (a name without its folder), or 0 when `name` is not one.
long temp_file_owner(const std::string& name, const std::string& base);

}  // namespace tamsin
