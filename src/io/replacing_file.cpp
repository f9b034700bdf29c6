#include "io/replacing_file.h"

#include "io/platform.h"

namespace tamsin {

ReplacingFile::ReplacingFile(const char* path) {
  follow_links(path, path_, sizeof path_);
  std::snprintf(temp_path_, sizeof temp_path_, "%s.tmp", path_);
  // Binary: the same bytes on every system (no CR added before LF on Windows).
  file_ = std::fopen(temp_path_, "wb");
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
  ok = sync_file(file_) && ok;
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (!ok || !replace_file(temp_path_, path_)) {
    std::remove(temp_path_);
    return false;
  }
  return true;
}

}  // namespace tamsin
