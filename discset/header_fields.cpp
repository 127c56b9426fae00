// SPDX-License-Identifier: MIT
// The six header fields of data/INFO.PCD and the forms of the generated ones.
#include "header_fields.h"

#include "product/layouts.h"

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_draw_digit(char c) {
  return c >= '0' && c <= '8';
}  // a draw is one of 0 to 8

// A number of one or two digits without a leading zero, from 1 to most, ended by '/'; pos moves
// past the '/'.
bool date_part(const std::string& text, std::size_t& pos, int most) {
  // At most two digits are taken, so a third digit then stands where the '/' is due: "123/" fails
  // on its '3'. On failure pos may already have moved, so a caller has to give up rather than try
  // again from it.
  std::size_t start = pos;
  int value = 0;
  while (pos < text.size() && is_digit(text[pos]) && pos - start < 2) {
    value = value * 10 + (text[pos] - '0');
    ++pos;
  }
  // The first test must stay first: with no digit read, start may be the end of the text. The test
  // for '0' refuses both a zero and a leading zero, which gives the lower limit of 1.
  if (pos == start || text[start] == '0' || value > most) return false;
  if (pos >= text.size() || text[pos] != '/') return false;
  ++pos;
  return true;
}

}  // namespace

std::string description_line(const HeaderDescription& description, int n) {
  std::size_t i = static_cast<std::size_t>(n - 1);
  return i < description.lines.size() ? description.lines[i] : std::string();
}

int source_line(const HeaderDescription& description, int field) {
  if (!description.automatic) return field + 1;
  return field <= 4 ? field + 1 : 0;
}

std::string field_bytes(const std::string& text, int width) {
  std::string bytes = text.substr(0, static_cast<std::size_t>(width));
  bytes.resize(static_cast<std::size_t>(width), ' ');
  return bytes;
}

std::optional<std::string> expected_field(const HeaderDescription& description, int field) {
  if (description.automatic && (field == 2 || field >= 5)) return std::nullopt;
  return field_bytes(description_line(description, source_line(description, field)),
                     layout::FieldWidth[static_cast<std::size_t>(field - 1)]);
}

bool is_random_digits(const std::string& field, std::size_t line_length) {
  // A line of 15 characters still gives 12 digits; one of 5 gives 5, and the loop then demands
  // blanks.
  std::size_t digits = std::min<std::size_t>(line_length, layout::RandomDigits);
  for (std::size_t i = 0; i < field.size(); ++i) {
    bool ok =
        i < digits ? is_draw_digit(field[i]) && !(i == 0 && field[i] == '0') : field[i] == ' ';
    if (!ok) return false;
  }
  return true;
}

bool is_date_field(const std::string& field) {
  // Even the shortest date, such as 3/5/1993, has 8 characters, so a cut date always fills the
  // field and holds no blanks.
  if (field.size() != 8) return false;
  std::size_t pos = 0;
  if (!date_part(field, pos, 12) || !date_part(field, pos, 31)) return false;
  // Two to four characters of the year are left here: "12/25/19" leaves "19", "3/5/1993" leaves
  // the whole year.
  if (pos >= field.size() || field[pos] == '0') return false;
  for (; pos < field.size(); ++pos) {
    if (!is_digit(field[pos])) return false;
  }
  return true;
}

std::string date_code_start(const std::string& date_field) {
  // The positions are fixed, whatever stands there: "12/25/19" gives "122519", but "3/5/1993"
  // gives "3//193" with its slashes. A text of fewer than 6 characters would make substr throw, so
  // the length has to be checked before the call.
  return date_field.substr(0, 2) + date_field.substr(3, 2) + date_field.substr(6, 2);
}

bool is_date_code(const std::string& date_field, const std::string& code_field) {
  return date_field.size() == 8 && code_field.size() == 7 &&
         code_field.compare(0, 6, date_code_start(date_field)) == 0 && is_draw_digit(code_field[6]);
}
