// Whole numbers in the text of input lines (protocol commands).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tamsin {

// The largest magnitude parse_whole_number gives: far above any clock, count
// or size a GUI sends, and small enough that a clock in centiseconds turned
// into milliseconds cannot overflow.
constexpr int64_t WHOLE_NUMBER_LIMIT = int64_t{1} << 50;

// A decimal integer, optionally signed, at the start of the text; a larger
// magnitude saturates at WHOLE_NUMBER_LIMIT. Returns the number of
// characters read: 0 (and *out untouched) when the text does not begin
// with a number. The one reader of whole numbers in text.
size_t read_leading_number(std::string_view text, int64_t* out);

// A decimal integer, optionally signed, filling the whole text (as
// read_leading_number). False for anything else.
bool parse_whole_number(std::string_view text, int64_t* out);

}  // namespace tamsin
