// Line-oriented text files of the book and the learning table: bounded line
// reading, strict integer lines, and files replaced atomically.
#pragma once
#include <cstdint>
#include <cstdio>

namespace tamsin {

// Lines are kept up to 999 characters, the line end included when it fits.
constexpr int TEXT_LINE_SIZE = 1000;

// Reads the next line into buf (zero-terminated). A longer line keeps its first
// 999 characters and the rest, up to and including its line end, is dropped,
// so one long line never turns into several. Returns false at the end of the
// file when no character was read.
bool read_text_line(std::FILE* f, char (&buf)[TEXT_LINE_SIZE]);

// Reads a decimal integer that fills the whole line: optional blanks, an
// optional sign, at least one digit, then only blanks and the line end.
// Returns false, leaving *out alone, for anything else or a value outside the
// int32 range.
bool parse_int32_line(const char* line, int32_t* out);

// A file written under a temporary name and renamed over the target on
// commit, so that a crash or a failed write never loses the old file.
class ReplacingFile {
 public:
  explicit ReplacingFile(const char* path);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  bool is_open() const { return file_ != nullptr; }
  std::FILE* get() const { return file_; }
  // Closes the temporary file and renames it over the target. Returns false,
  // removing the temporary file and leaving the target as it was, when any
  // write, the close or the rename failed.
  bool commit();

 private:
  void discard();
  std::FILE* file_ = nullptr;
  char path_[TEXT_LINE_SIZE];
  char temp_path_[TEXT_LINE_SIZE + 8];
};

}  // namespace tamsin
