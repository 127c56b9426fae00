// SPDX-License-Identifier: MIT
// What discset reports: the findings of a check and the named fields that show prints, each
// written as plain text lines or as one JSON document, to an output that takes it as it comes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "finding_codes.h"

// The version of the JSON documents: it changes when a field changes its meaning or goes away
// (a new field may come without a change).
constexpr int JsonVersion = 1;

// --- texts from files and names on disc -----------------------------------------------------

// A text as a line of output shows it: control bytes (below 32, 127 to 159) as \xNN and the
// backslash as \\, so that a name holding a line feed or an escape sequence stays on its line,
// never reaches a terminal raw, and cannot pass for an escape.
std::string escaped(std::string_view text);

// The text in double quotes, as it is (the output escapes it with the rest).
std::string quoted(std::string_view text);

// A JSON string of the bytes, each byte the code point of the same value (0 to 255), so that
// every byte of a name or a field comes back exactly.
std::string json_string(std::string_view bytes);

// --- the output ----------------------------------------------------------------------------

// The host's errno of a write to the output that failed (a full disc, a closed pipe).
struct OutputFailed {
  int error;
};

// Standard output, written in large pieces as the report goes; a failed write throws
// OutputFailed. Or, for a test, a text that takes it all.
class Output {
 public:
  explicit Output(int fd) : fd_(fd) {}
  explicit Output(std::string& into) : into_(&into) {}
  void put(std::string_view text);
  void flush();

 private:
  int fd_ = -1;
  std::string* into_ = nullptr;
  std::string pending_;
};

// --- check ---------------------------------------------------------------------------------

struct Finding {
  Code code;
  std::string file;     // as found on disc, relative to the working directory
  std::string message;  // what is wrong, and what to do (texts from files as they are)
};

struct CheckReport {
  std::string directory;             // as the operator named it
  bool ready_mode = false;           // check --ready
  std::vector<Finding> findings;     // in the order checked, those of --ready alone included
  int packs = 0;                     // entries that the scanner's search finds
  std::vector<std::string> written;  // the programs' output files present
};

// The level a finding has in the report's mode; none for a finding of --ready alone in a plain
// check.
std::optional<Level> level_in(const CheckReport& report, const Finding& finding);

int count_of(const CheckReport& report, Level level);

// Whether the set can be mastered: no finding that --ready takes for an error.
bool is_ready(const CheckReport& report);

// One line per finding, "LEVEL  FILE: message", then a summary line.
void write_check_text(const CheckReport& report, Output& out);
void write_check_json(const CheckReport& report, Output& out);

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

// A table: its rows, or (when next is set) rows made one at a time as they are written, each
// column as wide as widths gives, so that a long table is never held whole. next fills the row
// and returns false after the last.
struct Table {
  std::string name;
  std::vector<Row> rows;
  std::function<bool(Row&)> next = {};
  std::vector<std::size_t> widths = {};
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

// Writes the report; a table whose next row fails to be read (a run-time error stop) ends there,
// and its file is added to report.failed with the reason.
void write_show_text(ShowReport& report, Output& out);
void write_show_json(ShowReport& report, Output& out);
