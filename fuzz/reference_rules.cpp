// SPDX-License-Identifier: MIT
// The rules of numbers and line files written a second time.
#include "reference_rules.h"

namespace {

// The value of a digit in the given base, or -1.
int digit_in_base(char c, unsigned base) {
  // Letters get 10 to 35 whatever the base, and the comparison at the end refuses those too large:
  // 'A' is 10 and fails in base 10, 'g' is 16 and fails in base 16.
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'z') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') value = c - 'A' + 10;
  return value >= 0 && static_cast<unsigned>(value) < base ? value : -1;
}

}  // namespace

std::optional<std::uint16_t> reference_number16(std::string_view text) {
  std::size_t blanks = text.find_first_not_of(" \t");
  if (blanks == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(blanks);
  bool minus = false;
  // The sign comes before the '$', so "-$10" is a number, while "$-10" fails at its '-' in the
  // digit loop.
  if (rest.front() == '-' || rest.front() == '+') {
    minus = rest.front() == '-';
    rest.remove_prefix(1);
  }
  unsigned base = 10;
  if (!rest.empty() && rest.front() == '$') {
    base = 16;
    rest.remove_prefix(1);
  }
  // Refuses a bare "-", "$" or "+$", which the loop below would otherwise take as 0.
  if (rest.empty()) return std::nullopt;
  std::uint32_t low = 0;  // always below 2^16
  for (char c : rest) {
    int d = digit_in_base(c, base);
    if (d < 0) return std::nullopt;
    // Before the reduction the sum is at most 65535 * 16 + 15, so 32 bits hold it however long the
    // text is. "65537" ends as 1.
    low = (low * base + static_cast<std::uint32_t>(d)) % 65536u;
  }
  // "-1" gives 65535 and "-0" gives 0.
  if (minus) low = (65536u - low) % 65536u;
  return static_cast<std::uint16_t>(low);
}

std::uint16_t reference_number16_or_zero(std::string_view text) {
  return reference_number16(text).value_or(0);
}

ReferenceLines reference_lines(std::string_view bytes) {
  ReferenceLines out;
  // Without a Ctrl+Z find gives npos, the largest value, so the minimum is the size.
  out.data_end = std::min(bytes.find('\x1a'), bytes.size());
  std::string_view data = bytes.substr(0, out.data_end);
  std::size_t start = 0;
  while (start < data.size()) {
    std::size_t stop = data.find_first_of("\r\n", start);
    if (stop == std::string_view::npos) {
      out.lines.push_back({std::string(data.substr(start)), data.size()});
      break;
    }
    std::size_t next = stop + 1;
    // LF CR is not joined this way: it ends two lines.
    if (data[stop] == '\r' && next < data.size() && data[next] == '\n') ++next;
    out.lines.push_back({std::string(data.substr(start, stop - start)), next});
    start = next;
  }
  return out;
}

std::string reference_line(const ReferenceLines& lines, std::size_t i, std::size_t max) {
  if (i >= lines.lines.size()) return {};
  return lines.lines[i].text.substr(0, max);
}
