// SPDX-License-Identifier: MIT
// What discset reports: the findings of a check and the named fields that show prints, each
// written as plain text lines or as one JSON document.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// --- texts from files and names on disc -----------------------------------------------------

// A text as a line of output shows it: control bytes (below 32, and 127) as \xNN, so that a
// name holding a line feed or an escape sequence stays on its line and never reaches a terminal
// raw.
std::string shown(std::string_view text);

// The same, in double quotes.
std::string quoted(std::string_view text);

// A JSON string of the bytes, each byte the code point of the same value (0 to 255), so that
// every byte of a name or a field comes back exactly.
std::string json_string(std::string_view bytes);

// --- check ---------------------------------------------------------------------------------

enum class Level { error, warning };

struct Finding {
  Level level;
  std::string file;     // as found on disc, relative to the working directory
  std::string message;  // what is wrong, and what to do
};

struct CheckReport {
  std::string directory;             // as the operator named it
  std::vector<Finding> findings;     // in the order checked
  int packs = 0;                     // entries that the scanner's search finds
  std::vector<std::string> written;  // the programs' output files present
};

int count_of(const CheckReport& report, Level level);

// One line per finding, "LEVEL  FILE: message", then a summary line.
std::string check_text(const CheckReport& report);
std::string check_json(const CheckReport& report);

// --- show ------------------------------------------------------------------------------------

// One value of a row: a number, a text from a file (quoted, every byte kept) or a word of
// discset's own.
struct Value {
  enum Kind { number, text, word } kind;
  std::int64_t n = 0;
  std::string s;
};

Value number(std::int64_t n);
Value text(std::string s);
Value word(std::string s);

// Named values, in order.
using Row = std::vector<std::pair<std::string, Value>>;

struct Table {
  std::string name;
  std::vector<Row> rows;
};

// One file, by named fields.
struct Section {
  std::string file;  // as found on disc
  std::string kind;  // what the file is
  Row summary;
  std::vector<Table> tables;
};

struct ShowReport {
  std::string directory;
  std::vector<Section> sections;
  std::vector<std::string> absent;                          // files asked for that are not there
  std::vector<std::pair<std::string, std::string>> failed;  // files that could not be read, why
};

std::string show_text(const ShowReport& report);
std::string show_json(const ShowReport& report);
