// Splitting a command line into blank-separated words.
#pragma once
#include <string_view>

namespace tamsin::xboard {

inline bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

inline std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// Hands out the words of a text one by one; an empty word at the end.
class Words {
 public:
  explicit Words(std::string_view text) : rest_(text) {}
  std::string_view next() {
    while (!rest_.empty() && is_blank(rest_.front())) rest_.remove_prefix(1);
    size_t n = 0;
    while (n < rest_.size() && !is_blank(rest_[n])) ++n;
    const std::string_view word = rest_.substr(0, n);
    rest_.remove_prefix(n);
    return word;
  }
  // What follows the words taken so far, blanks trimmed.
  std::string_view rest() const { return trim(rest_); }

 private:
  std::string_view rest_;
};

}  // namespace tamsin::xboard
