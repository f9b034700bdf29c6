// Files replaced atomically: written under a temporary name, flushed to the
// disk and renamed over the target, so a crash or a failed write never loses
// the old file. A target that is a symbolic link is replaced through the link.
#pragma once
#include <cstdio>

namespace tamsin {

class ReplacingFile {
 public:
  // Opens "<target>.tmp" for writing, where <target> is path with its
  // symbolic links followed (the link itself stays in place).
  explicit ReplacingFile(const char* path);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  bool is_open() const { return file_ != nullptr; }
  std::FILE* get() const { return file_; }
  // Flushes, syncs and closes the temporary file and renames it over the
  // target. Returns false, removing the temporary file and leaving the
  // target as it was, when any write, the sync, the close or the rename failed.
  bool commit();

 private:
  static constexpr int kPathSize = 1000;
  void discard();
  std::FILE* file_ = nullptr;
  char path_[kPathSize];
  char temp_path_[kPathSize + 8];
};

}  // namespace tamsin
