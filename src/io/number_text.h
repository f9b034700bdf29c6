// Whole numbers in the text of input lines (protocol commands).
#pragma once
#include <cstdint>
#include <string_view>

namespace tamsin {

// The largest magnitude parse_whole_number gives: far above any clock, count
// or size a GUI sends, and small enough that a clock in centiseconds turned
// into milliseconds cannot overflow.
constexpr int64_t WHOLE_NUMBER_LIMIT = int64_t{1} << 50;

// A decimal integer, optionally signed, filling the whole text; a larger
// magnitude saturates at WHOLE_NUMBER_LIMIT. False for anything else.
bool parse_whole_number(std::string_view text, int64_t* out);

}  // namespace tamsin
