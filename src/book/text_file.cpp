#include "book/text_file.h"

#include <climits>
#include <cstring>

#include "io/platform.h"

namespace tamsin {

bool read_text_line(std::FILE* f, char (&buf)[TEXT_LINE_SIZE]) {
  int n = 0;
  int c;
  bool any = false;
  while ((c = std::fgetc(f)) != EOF) {
    any = true;
    if (n < TEXT_LINE_SIZE - 1) buf[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buf[n] = '\0';
  return any;
}

bool parse_int32_line(const char* line, int32_t* out) {
  const char* p = line;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return false;
  int64_t value = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + (*p++ - '0');
    if (value > static_cast<int64_t>(INT32_MAX) + 1) return false;
  }
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
  if (*p != '\0') return false;
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return false;
  *out = static_cast<int32_t>(value);
  return true;
}

ReplacingFile::ReplacingFile(const char* path) {
  std::snprintf(path_, sizeof path_, "%s", path);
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
  const bool written = std::fflush(file_) == 0 && std::ferror(file_) == 0 && sync_file(file_);
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!written || !closed || !replace_file(temp_path_, path_)) {
    std::remove(temp_path_);
    return false;
  }
  return true;
}

}  // namespace tamsin
