#include "io/number_text.h"

#include <gtest/gtest.h>

namespace tamsin {
namespace {

TEST(WholeNumber, ReadsSignedNumbersSaturatesAndRefusesTheRest) {
  const struct {
    const char* text;
    bool ok;
    int64_t value;
  } cases[] = {
      {"0", true, 0},
      {"42", true, 42},
      {"+7", true, 7},
      {"-300", true, -300},
      {"1125899906842623", true, WHOLE_NUMBER_LIMIT - 1},
      {"1125899906842624", true, WHOLE_NUMBER_LIMIT},
      {"99999999999999999999999999", true, WHOLE_NUMBER_LIMIT},
      {"-99999999999999999999999999", true, -WHOLE_NUMBER_LIMIT},
      {"", false, 0},
      {"-", false, 0},
      {"12a", false, 0},
      {" 12", false, 0},
      {"1.5", false, 0},
      {"--1", false, 0},
  };
  for (const auto& c : cases) {
    int64_t v = -1;
    EXPECT_EQ(parse_whole_number(c.text, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

}  // namespace
}  // namespace tamsin
