// SPDX-License-Identifier: MIT
// Short texts: part copy and joining cut at 255 characters.
#include "runtime/short_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the short-text functions over tables of edge cases: starts below 1 and past the end, counts
// of zero, below zero and beyond the rest, and lengths around the 255 limit.
TEST(ShortText, PartCopy) {
  struct Case {
    std::string text;
    int start, count;
    std::string part;
  };
  const Case cases[] = {
      {"ABCDEF", 1, 3, "ABC"}, {"ABCDEF", 3, 2, "CD"},   {"ABCDEF", 0, 2, "AB"},
      {"ABCDEF", -5, 2, "AB"}, {"ABCDEF", 4, 10, "DEF"}, {"ABCDEF", 6, 1, "F"},
      {"ABCDEF", 7, 1, ""},    {"ABCDEF", 100, 1, ""},   {"ABCDEF", 2, 0, ""},
      {"ABCDEF", 2, -1, ""},   {"", 1, 1, ""},
  };
  for (const Case& c : cases) {
    // All cases share one check line, so the trace names the case that failed.
    SCOPED_TRACE(c.text + " " + std::to_string(c.start) + "," + std::to_string(c.count));
    EXPECT_EQ(part_copy(c.text, c.start, c.count), c.part);
  }
}

TEST(ShortText, JoinIsCutAt255) {
  struct Case {
    std::string a, b, joined;
  };
  const std::string a200(200, 'a'), b100(100, 'b');
  // 200 + 100 keeps 55 of the second text, 254 + 2 keeps one character, 255 + 1 none.
  const Case cases[] = {
      {"ab", "cd", "abcd"},
      {a200, b100, a200 + std::string(55, 'b')},
      {std::string(255, 'a'), "x", std::string(255, 'a')},
      {std::string(300, 'a'), "", std::string(255, 'a')},
      {"", std::string(300, 'b'), std::string(255, 'b')},
      {std::string(254, 'a'), "xy", std::string(254, 'a') + "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a.size()) + " + " + std::to_string(c.b.size()));
    EXPECT_EQ(join(c.a, c.b), c.joined);
  }
  EXPECT_EQ(short_text(std::string(300, 'z')), std::string(255, 'z'));
}

}  // namespace
