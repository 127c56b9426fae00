// SPDX-License-Identifier: MIT
// Short texts: at most 255 characters, joined and copied by the run time's rules.
#pragma once

#include <string>
#include <string_view>

constexpr std::size_t kShortTextMax = 255;

// The text cut to a short text.
std::string short_text(std::string_view text);

// a followed by b, cut at 255 characters.
std::string join(std::string_view a, std::string_view b);

// count characters from start (counting from 1): a start below 1 counts as 1, a start past the
// end gives an empty text, the count is cut to what is left.
std::string part_copy(std::string_view text, int start, int count);
