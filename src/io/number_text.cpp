#include "io/number_text.h"

namespace tamsin {

bool parse_whole_number(std::string_view text, int64_t* out) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    const int digit = text[i] - '0';
    v = v > (WHOLE_NUMBER_LIMIT - digit) / 10 ? WHOLE_NUMBER_LIMIT : v * 10 + digit;
  }
  *out = negative ? -v : v;
  return true;
}

}  // namespace tamsin
