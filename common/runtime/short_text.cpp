// SPDX-License-Identifier: MIT
// Short texts.
#include "runtime/short_text.h"

// Cuts and copies texts by limiting lengths and positions before substr sees them, so a start past
// the end never throws.
std::string short_text(std::string_view text) {
  return std::string(text.substr(0, kShortTextMax));
}

std::string join(std::string_view a, std::string_view b) {
  std::string out(a.substr(0, kShortTextMax));
  // out holds at most 255, so this cannot wrap.
  out.append(b.substr(0, kShortTextMax - out.size()));
  return out;
}

std::string part_copy(std::string_view text, int start, int count) {
  if (start < 1) start = 1;
  if (count <= 0 || static_cast<std::size_t>(start) > text.size()) return {};
  return std::string(
      text.substr(static_cast<std::size_t>(start) - 1, static_cast<std::size_t>(count)));
}
