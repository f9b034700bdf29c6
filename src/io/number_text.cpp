#include "io/number_text.h"

namespace tamsin {

size_t read_leading_number(std::string_view text, int64_t* out) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  const size_t digits_start = i;
  int64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int digit = text[i] - '0';
    v = v > (WHOLE_NUMBER_LIMIT - digit) / 10 ? WHOLE_NUMBER_LIMIT : v * 10 + digit;
  }
  if (i == digits_start) return 0;
  *out = negative ? -v : v;
  return i;
}

bool parse_whole_number(std::string_view text, int64_t* out) {
  int64_t v = 0;
  if (text.empty() || read_leading_number(text, &v) != text.size()) return false;
  *out = v;
  return true;
}

}  // namespace tamsin
