// SPDX-License-Identifier: MIT
// The rules of numbers and line files written a second time, plainly and apart from common/, so
// that the fuzz targets can hold the run time's answers against them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The low 16 bits of a text's number: blanks (space, tab), an optional sign, then one or more
// decimal digits, or '$' and one or more hexadecimal digits, and nothing after them. Computed
// modulo 2^16 digit by digit; nothing when the text is no number.
std::optional<std::uint16_t> reference_number16(std::string_view text);

// The low 16 bits as a reader of files takes them: 0 for a text that is no number.
std::uint16_t reference_number16_or_zero(std::string_view text);

// One line of a line file: its text (whole, not cut) and the offset just after its line end.
struct ReferenceLine {
  std::string text;
  std::size_t end;
};

// The lines of a line file's bytes: the data stops at the first Ctrl+Z; CR LF, a lone LF and a
// lone CR each end a line; what follows the last line end is a line too when it is not empty.
struct ReferenceLines {
  std::vector<ReferenceLine> lines;
  std::size_t data_end;  // where the data stops: the first Ctrl+Z or the end of the bytes
};
ReferenceLines reference_lines(std::string_view bytes);

// Line i (from 0) as a reader gets it, cut to max characters: empty past the last line.
std::string reference_line(const ReferenceLines& lines, std::size_t i, std::size_t max);
