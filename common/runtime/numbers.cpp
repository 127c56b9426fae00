// SPDX-License-Identifier: MIT
// Text to number and number to text.
#include "runtime/numbers.h"

namespace {

// Parses text one character at a time into an unsigned 64-bit value, and formats signed values as
// decimal text. A digit outside the base is -1 here, which makes the whole text no number. All
// padding goes through pad_left.
int digit_value(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::uint64_t> text_to_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < text.size() && text[i] == '$') {
    hex = true;
    ++i;
  }
  // Tested after the sign and the "$", so that "-" or "+$" is no number rather than 0.
  if (i == text.size()) return std::nullopt;
  std::uint64_t value = 0;  // wraps modulo 2^64 on purpose: only the low bits are ever kept
  for (; i < text.size(); ++i) {
    int d = digit_value(text[i], hex);
    if (d < 0) return std::nullopt;
    value = value * (hex ? 16u : 10u) + static_cast<unsigned>(d);
  }
  // Unsigned subtraction wraps: "-1" becomes 2^64 - 1, whose low 8 bits are 255.
  return negative ? 0 - value : value;
}

std::uint64_t number_or_zero(std::string_view text) {
  return text_to_number(text).value_or(0);
}

std::string pad_left(std::string_view text, int width) {
  std::string out;
  // The sign of width is tested before the cast, which would turn -2 into a huge fill.
  if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
    out.assign(static_cast<std::size_t>(width) - text.size(), ' ');
  }
  out.append(text);
  return out;
}

std::string number_to_text(long long value, int width) {
  return pad_left(std::to_string(value), width);
}

std::string bytes_text(long long count) {
  return number_to_text(count) + (count == 1 ? " byte" : " bytes");
}
