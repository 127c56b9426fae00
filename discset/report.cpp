// SPDX-License-Identifier: MIT
// The findings of a check and the named fields of show, as text lines and as JSON.
#include "report.h"

#include <algorithm>
#include <cstdio>

#include "runtime/run_end.h"
#include "runtime/waiting.h"

namespace {

// The number of waiting bytes at which put hands them on to the descriptor.
constexpr std::size_t OutputPiece = 64 * 1024;

std::string hex_byte(unsigned char c, const char* form) {
  char out[8];
  std::snprintf(out, sizeof out, form, c);
  return out;
}

const char* level_name(Level level) {
  return level == Level::error ? "error" : "warning";
}

std::string plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A key as text shows it: its underscores as blanks.
std::string key_text(const std::string& key) {
  std::string out = key;
  std::replace(out.begin(), out.end(), '_', ' ');
  return out;
}

std::string value_text(const Value& value) {
  switch (value.kind) {
    case Value::number:
      return std::to_string(value.n);
    case Value::text:
      // The quotes are added before escaping, which leaves them as they are because escaped does
      // not change a quotation mark. A quotation mark inside the text therefore also appears bare;
      // only the JSON form escapes it.
      return escaped(quoted(value.s));
    case Value::word:
      break;
  }
  return escaped(value.s);
}

std::string value_json(const Value& value) {
  return value.kind == Value::number ? std::to_string(value.n) : json_string(value.s);
}

std::string row_json(const Row& row) {
  std::string out = "{";
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i > 0) out += ",";
    out += json_string(row[i].first) + ":" + value_json(row[i].second);
  }
  return out + "}";
}

std::string strings_json(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ",";
    out += json_string(items[i]);
  }
  return out + "]";
}

// One line of a table's columns, each filled up to its width and two blanks apart.
std::string table_line(const std::vector<std::string>& cells,
                       const std::vector<std::size_t>& width) {
  std::string out = "    ";
  for (std::size_t c = 0; c < cells.size(); ++c) {
    out += cells[c];
    // Taking the larger of the two keeps the subtraction below from wrapping round when a cell is
    // wider than its column, or has no width given. Such a cell only pushes the rest of its line
    // to the right.
    std::size_t w = std::max(c < width.size() ? width[c] : 0, cells[c].size());
    // With a width of 6, the cell "12" is followed by 4 + 2 blanks. The last cell gets none, and
    // the loop below drops those left over when the last cells are empty.
    if (c + 1 < cells.size()) out += std::string(w - cells[c].size() + 2, ' ');
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out + "\n";
}

// The cells of a row under the columns; a key not yet among them becomes a column.
std::vector<std::string> row_cells(const Row& row, std::vector<std::string>& columns) {
  // One empty cell for each column known so far, so a key that this row lacks shows as a blank
  // place.
  std::vector<std::string> cells(columns.size());
  for (const auto& [key, value] : row) {
    auto at = std::find(columns.begin(), columns.end(), key);
    if (at == columns.end()) {
      // columns and cells grow together, so a key has the same index in both. The push may move
      // the vector's storage, which is why the iterator is set anew afterwards.
      columns.push_back(key);
      cells.emplace_back();
      at = columns.end() - 1;
    }
    cells[static_cast<std::size_t>(at - columns.begin())] = value_text(value);
  }
  return cells;
}

// The rows of a table that is made as it is written, with the reason when reading one failed.
bool next_row(Table& table, Row& row, std::string& failure) {
  try {
    // The same Row is used for the whole table, so it is emptied first to keep the previous row's
    // pairs out of this one.
    row.clear();
    return table.next(row);
  } catch (const RunErrorStop& stop) {
    // A failed read ends the table just as its last row does; the callers tell the two apart by
    // whether failure is empty. Rows already written stay in the output.
    failure = stop.reason;
    return false;
  }
}

// A table in aligned columns, the column names above them. Rows may differ in their keys: each
// key is a column, in the order first met. A table made as it is written has its widths given
// and its columns named by its first row.
void table_text(Table& table, Output& out, std::string& failure) {
  out.put("  " + key_text(table.name) + ":\n");
  std::vector<std::string> columns;
  auto heading = [&] {
    std::vector<std::string> names;
    for (const std::string& column : columns) names.push_back(key_text(column));
    return names;
  };
  if (table.next) {
    Row row;
    bool first = true;
    while (next_row(table, row, failure)) {
      // This has to come before the heading: on the first row it is what fills columns, and the
      // heading would otherwise be empty.
      std::vector<std::string> cells = row_cells(row, columns);
      if (first) out.put(table_line(heading(), table.widths));
      first = false;
      out.put(table_line(cells, table.widths));
    }
    if (first) out.put("    (none)\n");
    return;
  }
  if (table.rows.empty()) {
    out.put("    (none)\n");
    return;
  }
  // All rows are turned into cells before anything is written, since a later row can still add a
  // column or widen one.
  std::vector<std::vector<std::string>> cells;
  for (const Row& row : table.rows) cells.push_back(row_cells(row, columns));
  std::vector<std::size_t> width;
  for (const std::string& column : heading()) width.push_back(column.size());
  for (auto& line : cells) {
    // A row made before a later key was met has fewer cells than there are columns; the missing
    // ones are added empty so that each line can be indexed by column.
    line.resize(columns.size());
    for (std::size_t c = 0; c < line.size(); ++c) width[c] = std::max(width[c], line[c].size());
  }
  out.put(table_line(heading(), width));
  for (const auto& line : cells) out.put(table_line(line, width));
}

void table_json(Table& table, Output& out, std::string& failure) {
  out.put(json_string(table.name) + ":[");
  bool first = true;
  auto put_row = [&](const Row& row) {
    out.put((first ? "" : ",") + row_json(row));
    first = false;
  };
  // Rows are written as they are read, without holding the table in memory. If a read fails, the
  // array is still closed below, so the JSON stays well formed and the reason goes into the list
  // of failed files.
  if (table.next) {
    Row row;
    while (next_row(table, row, failure)) put_row(row);
  } else {
    for (const Row& row : table.rows) put_row(row);
  }
  out.put("]");
}

}  // namespace

std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Where char is signed, a byte such as 0xE9 would be negative and pass for a control byte
    // below 32; the cast prevents that.
    auto byte = static_cast<unsigned char>(c);
    // Bytes from 160 on pass through unchanged. The test looks at single bytes, so a byte from 128
    // to 159 is escaped even inside a UTF-8 sequence.
    if (byte < 32 || (byte >= 127 && byte <= 159)) {
      out += hex_byte(byte, "\\x%02X");
    } else if (c == '\\') {
      out += "\\\\";
    } else {
      out += c;
    }
  }
  return out;
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  out += text;
  out += '"';
  return out;
}

std::string json_string(std::string_view bytes) {
  std::string out = "\"";
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 32 || byte >= 127) {
      out += hex_byte(byte, "\\u%04X");
    } else {
      out += c;
    }
  }
  return out + "\"";
}

void Output::put(std::string_view text) {
  // With a string as the target the text is there at once, with no need to flush.
  if (into_ != nullptr) {
    *into_ += text;
    return;
  }
  pending_ += text;
  // Less than one piece stays in pending_ until more text or a call of flush sends it on.
  if (pending_.size() >= OutputPiece) flush();
}

void Output::flush() {
  if (pending_.empty()) return;
  // An output left non-blocking by another program is waited on until it takes more.
  int e = write_standard(fd_, pending_);
  // The bytes are dropped before the error is thrown, so a later flush does not send the same ones
  // again after a failed write.
  pending_.clear();
  if (e != 0) throw OutputFailed{e};
}

std::optional<Level> level_in(const CheckReport& report, const Finding& finding) {
  const CodeInfo& info = code_info(finding.code);
  if (report.ready_mode) return info.ready;
  // Empty for a finding that only the ready mode reports; the writers pass over it.
  return info.plain;
}

int count_of(const CheckReport& report, Level level) {
  return static_cast<int>(
      std::count_if(report.findings.begin(), report.findings.end(),
                    [&](const Finding& f) { return level_in(report, f) == level; }));
}

bool is_ready(const CheckReport& report) {
  // This goes by the level under --ready whatever the mode of the report. A plain check can thus
  // count 0 errors and still not be ready; with no findings the answer is true.
  return std::none_of(report.findings.begin(), report.findings.end(),
                      [](const Finding& f) { return code_info(f.code).ready == Level::error; });
}

void write_check_text(const CheckReport& report, Output& out) {
  for (const Finding& f : report.findings) {
    std::optional<Level> level = level_in(report, f);
    if (!level) continue;
    out.put(std::string(level_name(*level)) + "  " + escaped(f.file) + ": " + escaped(f.message) +
            "\n");
  }
  std::string written;
  for (const std::string& file : report.written) {
    // Each name brings its own leading blank, which is why "checked:" below ends without one.
    written += ' ';
    written += escaped(file);
  }
  std::string verdict = !report.ready_mode ? "" : is_ready(report) ? ": ready" : ": not ready";
  out.put(plural(count_of(report, Level::error), "error", "errors") + ", " +
          plural(count_of(report, Level::warning), "warning", "warnings") + " in " +
          escaped(report.directory) + " (" + plural(report.packs, "image pack", "image packs") +
          "; " + (written.empty() ? "nothing written by the programs yet" : "checked:" + written) +
          ")" + verdict + "\n");
}

void write_check_json(const CheckReport& report, Output& out) {
  out.put("{\"version\":" + std::to_string(JsonVersion) +
          ",\"command\":\"check\",\"mode\":" + (report.ready_mode ? "\"ready\"" : "\"plain\"") +
          ",\"directory\":" + json_string(report.directory) +
          ",\"packs\":" + std::to_string(report.packs) +
          ",\"written\":" + strings_json(report.written) + ",\"findings\":[");
  // A flag rather than the index decides on the comma, because the first findings may be passed
  // over.
  bool first = true;
  for (const Finding& f : report.findings) {
    std::optional<Level> level = level_in(report, f);
    if (!level) continue;
    out.put(std::string(first ? "" : ",") + "{\"level\":" + json_string(level_name(*level)) +
            ",\"code\":" + json_string(code_info(f.code).name) +
            ",\"file\":" + json_string(f.file) + ",\"message\":" + json_string(f.message) + "}");
    first = false;
  }
  // Unlike the text form, which gives a verdict only in the ready mode, the JSON has its ready
  // value in both modes.
  out.put("],\"errors\":" + std::to_string(count_of(report, Level::error)) +
          ",\"warnings\":" + std::to_string(count_of(report, Level::warning)) +
          ",\"ready\":" + (is_ready(report) ? "true" : "false") + "}\n");
}

Value number(std::int64_t n) {
  return Value{Value::number, n, {}};
}
// A text is shown in quotation marks by value_text and a word without them; in JSON both are
// strings.
Value text(std::string s) {
  return Value{Value::text, 0, std::move(s)};
}
Value word(std::string s) {
  return Value{Value::word, 0, std::move(s)};
}

void write_show_text(ShowReport& report, Output& out) {
  bool any = false;
  // Puts a blank line between blocks but not before the first. It also records that something was
  // written, which decides on the closing message.
  auto separate = [&] {
    if (any) out.put("\n");
    any = true;
  };
  for (Section& section : report.sections) {
    separate();
    out.put(escaped(section.file) + " (" + section.kind + ")\n");
    for (const auto& [key, value] : section.summary) {
      out.put("  " + key_text(key) + ": " + value_text(value) + "\n");
    }
    for (Table& table : section.tables) {
      std::string failure;
      table_text(table, out, failure);
      // A table may fail only while it is being written, so its reason is added to the report
      // here. The loop over failed must therefore come after all sections; for the same reason the
      // report is not const.
      if (!failure.empty()) report.failed.push_back({section.file, failure});
    }
  }
  for (const std::string& file : report.absent) {
    separate();
    out.put(escaped(file) + ": not there\n");
  }
  for (const auto& [file, why] : report.failed) {
    separate();
    out.put(escaped(file) + ": " + escaped(why) + "\n");
  }
  if (!any) out.put("nothing written by the programs yet in " + escaped(report.directory) + "\n");
}

void write_show_json(ShowReport& report, Output& out) {
  out.put("{\"version\":" + std::to_string(JsonVersion) +
          ",\"command\":\"show\",\"directory\":" + json_string(report.directory) + ",\"files\":[");
  for (std::size_t i = 0; i < report.sections.size(); ++i) {
    Section& section = report.sections[i];
    out.put(std::string(i > 0 ? "," : "") + "{\"file\":" + json_string(section.file) +
            ",\"kind\":" + json_string(section.kind));
    for (const auto& [key, value] : section.summary) {
      // The summary's pairs and the tables lie side by side in the section's object, next to
      // "file" and "kind", so their names must all differ to avoid a repeated key.
      out.put("," + json_string(key) + ":" + value_json(value));
    }
    for (Table& table : section.tables) {
      out.put(",");
      std::string failure;
      table_json(table, out, failure);
      if (!failure.empty()) report.failed.push_back({section.file, failure});
    }
    out.put("}");
  }
  out.put("],\"absent\":" + strings_json(report.absent) + ",\"failed\":[");
  // By now every table has been read, so the list holds the failures met during writing as well as
  // those already in the report.
  for (std::size_t i = 0; i < report.failed.size(); ++i) {
    out.put(std::string(i > 0 ? "," : "") + "{\"file\":" + json_string(report.failed[i].first) +
            ",\"reason\":" + json_string(report.failed[i].second) + "}");
  }
  out.put("]}\n");
}
