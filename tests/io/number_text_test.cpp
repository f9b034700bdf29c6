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

TEST(WholeNumber, LeadingNumberStopsAtTheFirstOtherCharacter) {
  const struct {
    const char* text;
    size_t read;
    int64_t value;  // -1: left untouched
  } cases[] = {
      {"12 34", 2, 12},   {"-5x", 2, -5},   {"+0", 2, 0},
      {"007", 3, 7},      {"", 0, -1},      {"-", 0, -1},
      {"+ 3", 0, -1},     {" 12", 0, -1},   {"x12", 0, -1},
      {"99999999999999999999 1", 20, WHOLE_NUMBER_LIMIT},
      {"1.5", 1, 1},
  };
  for (const auto& c : cases) {
    int64_t v = -1;
    EXPECT_EQ(read_leading_number(c.text, &v), c.read) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

}  // namespace
}  // namespace tamsin
