// SPDX-License-Identifier: MIT
// Text to number, the fixed widths that callers keep, and number to text.
#include "runtime/numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace {

// Checks parsing and formatting against tables of input and expected result. Parsed values are
// compared after a cast to 8 and to 16 bits, and a separate test compares all 64 bits around the
// point where they wrap. SCOPED_TRACE names the failing row, since all rows of a table share the
// same assertions.
TEST(Numbers, TextToNumber) {
  struct Case {
    std::string text;
    bool is_number;
    // Both follow from the 64-bit wrap: "-300" is 2^64 - 300, which leaves 512 - 300 = 212 in 8
    // bits and 65536 - 300 = 65236 in 16.
    unsigned in_8_bits, in_16_bits;  // the value held in 8 and in 16 bits
  };
  const Case cases[] = {
      {"0", true, 0, 0},
      {"123", true, 123, 123},
      {"007", true, 7, 7},
      {"  42", true, 42, 42},
      {"\t 42", true, 42, 42},
      {"+7", true, 7, 7},
      {"-1", true, 255, 65535},
      {"-300", true, 212, 65236},
      {"$FF", true, 255, 255},
      {"$ff", true, 255, 255},
      {"$7fFF", true, 255, 32767},
      {"-$10", true, 240, 65520},
      {"300", true, 44, 300},
      {"65536", true, 0, 0},
      {"65537", true, 1, 1},
      // Long values: only the low bits are kept, exactly.
      {"123456789012345678901234567890", true, 210, 2770},
      {"$123456789ABCDEF0123", true, 0x23, 0x0123},
      // Not numbers.
      {"", false, 0, 0},
      {" ", false, 0, 0},
      {"+", false, 0, 0},
      {"-", false, 0, 0},
      {"$", false, 0, 0},
      {"+$", false, 0, 0},
      {"12 ", false, 0, 0},
      {"12\t", false, 0, 0},
      {"1 2", false, 0, 0},
      {"12a", false, 0, 0},
      {"abc", false, 0, 0},
      {"$G", false, 0, 0},
      {"0x10", false, 0, 0},
      {"1e3", false, 0, 0},
      {"1.5", false, 0, 0},
      {"--1", false, 0, 0},
      {"+-1", false, 0, 0},
      {"$-1", false, 0, 0},
      {"\n5", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    std::optional<std::uint64_t> value = text_to_number(c.text);
    // A mismatch here leaves the test at once, so later rows do not run; the two EXPECTs below let
    // the loop go on.
    ASSERT_EQ(value.has_value(), c.is_number);
    // A text that is no number gives 0 here, so the refused rows expect 0, 0 and check that
    // fallback too.
    std::uint64_t taken = number_or_zero(c.text);
    EXPECT_EQ(static_cast<std::uint8_t>(taken), c.in_8_bits);
    EXPECT_EQ(static_cast<std::uint16_t>(taken), c.in_16_bits);
  }
}

TEST(Numbers, ValueIsKeptModulo2To64) {
  EXPECT_EQ(text_to_number("18446744073709551615"), UINT64_MAX);
  // 2^64 is one past the largest value: it wraps to 0 but is still a number, not a refusal.
  EXPECT_EQ(text_to_number("18446744073709551616"), 0u);
  EXPECT_EQ(text_to_number("123456789012345678901234567890"), 14083847773837265618u);
  EXPECT_EQ(text_to_number("-$10"), 18446744073709551600u);
}

TEST(Numbers, NumberToText) {
  struct Case {
    long long value;
    int width;
    std::string text;
  };
  // Width is a minimum, so 12345 at width 3 is not cut, and a minus sign counts towards it.
  // LLONG_MIN has no positive counterpart, so formatting it by negation first would overflow.
  const Case cases[] = {
      {0, 0, "0"},          {42, 0, "42"},
      {-5, 0, "-5"},        {7, 3, "  7"},
      {-7, 3, " -7"},       {12345, 3, "12345"},
      {123, 3, "123"},      {5, -2, "5"},
      {65535, 6, " 65535"}, {LLONG_MIN, 0, "-9223372036854775808"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " width " + std::to_string(c.width));
    EXPECT_EQ(number_to_text(c.value, c.width), c.text);
  }
}

TEST(Numbers, PadLeft) {
  EXPECT_EQ(pad_left("ab", 4), "  ab");
  EXPECT_EQ(pad_left("abcdef", 3), "abcdef");
  EXPECT_EQ(pad_left("", 2), "  ");
  EXPECT_EQ(pad_left("x", 0), "x");
}

}  // namespace
