// SPDX-License-Identifier: MIT
// Comparing large binary files in the tests.
#include "support/same_bytes.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// The bytes of text from at - 8 to at + 8 in hexadecimal, the one at at in brackets ("[end]"
// when text ends there).
std::string bytes_around(std::string_view text, std::size_t at) {
  std::string shown;
  std::size_t from = at > 8 ? at - 8 : 0;
  std::size_t to = std::min(text.size(), at + 9);
  for (std::size_t i = from; i < to; ++i) {
    char hex[8];
    std::snprintf(hex, sizeof hex, i == at ? "[%02x] " : "%02x ",
                  static_cast<unsigned char>(text[i]));
    shown += hex;
  }
  if (at >= text.size()) shown += "[end]";
  return shown;
}

}  // namespace

std::size_t first_difference(std::string_view actual, std::string_view expected) {
  if (actual == expected) return std::string_view::npos;
  std::size_t common = std::min(actual.size(), expected.size());
  return static_cast<std::size_t>(
      std::mismatch(actual.begin(), actual.begin() + common, expected.begin()).first -
      actual.begin());
}

::testing::AssertionResult same_bytes(std::string_view actual, std::string_view expected) {
  std::size_t at = first_difference(actual, expected);
  if (at == std::string_view::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual.size() << " bytes, expected " << expected.size()
                                       << "; the first that differs is byte " << at
                                       << "\n  actual:   " << bytes_around(actual, at)
                                       << "\n  expected: " << bytes_around(expected, at);
}
