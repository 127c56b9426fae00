// SPDX-License-Identifier: MIT
// Text to number and number to text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The whole text as a number: blanks (space, tab) first, an optional sign, then decimal digits or
// "$" and hexadecimal digits, to the end. The value is kept modulo 2^64, so its low bits are
// exact however long the text; anything else (an empty text, a trailing blank) is no number.
std::optional<std::uint64_t> text_to_number(std::string_view text);

// text_to_number, with 0 for what is not a number, as readers of files take it.
std::uint64_t number_or_zero(std::string_view text);

// Decimal text, minus sign when negative, filled with blanks on the left up to width.
std::string number_to_text(long long value, int width = 0);

// A count of bytes in words: "1 byte", "36864 bytes".
std::string bytes_text(long long count);

// A text filled with blanks on the left up to width.
std::string pad_left(std::string_view text, int width);
