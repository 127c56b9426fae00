// SPDX-License-Identifier: MIT
// The six header fields of data/INFO.PCD: what the header description gives for each, and the
// forms of the generated fields of the automatic mode.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The header description's lines as the disc-info builder reads them.
struct HeaderDescription {
  bool automatic = false;          // line 1 is exactly "AUTO"
  std::vector<std::string> lines;  // line 1 onwards, as read (each cut to 255 characters)
};

// Line n (from 1) of the description: an empty text past its end, as the builder reads it.
std::string description_line(const HeaderDescription& description, int n);

// The line of the description that gives header field f (1 to 6), or 0 for the date and the
// date code of the automatic mode.
int source_line(const HeaderDescription& description, int field);

// A field's bytes from a text: its first width characters, filled up with blanks.
std::string field_bytes(const std::string& text, int width);

// The bytes that header field f must hold, when they follow from the description alone (every
// field of the given mode; fields 1, 3 and 4 of the automatic mode).
std::optional<std::string> expected_field(const HeaderDescription& description, int field);

// Whether field 2 holds what the automatic mode lays over a line 3 of line_length characters:
// that many digits 0 to 8 (12 at most), the first not 0, then blanks.
bool is_random_digits(const std::string& field, std::size_t line_length);

// Whether field 5 is the start of a date text month/day/year (no leading zeros, a four-digit
// year), cut to 8 characters.
bool is_date_field(const std::string& field);

// The date code's first six characters for a date field: its characters 1-2, 4-5 and 7-8.
std::string date_code_start(const std::string& date_field);

// Whether field 6 is the date code of field 5: those six characters and one digit 0 to 8.
bool is_date_code(const std::string& date_field, const std::string& code_field);
