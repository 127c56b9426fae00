// SPDX-License-Identifier: MIT
// The findings of a check and the named fields of show, as text lines and as JSON.
#include "report.h"

#include <algorithm>
#include <cstdio>

namespace {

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
      return quoted(value.s);
    case Value::word:
      break;
  }
  return shown(value.s);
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

// A table's rows in aligned columns, the column names above them. Rows may differ in their keys:
// each key is a column, in the order first met.
std::string table_text(const Table& table) {
  std::vector<std::string> columns;
  for (const Row& row : table.rows) {
    for (const auto& [key, value] : row) {
      if (std::find(columns.begin(), columns.end(), key) == columns.end()) columns.push_back(key);
    }
  }
  std::vector<std::vector<std::string>> cells;
  std::vector<std::size_t> width(columns.size());
  for (std::size_t c = 0; c < columns.size(); ++c) width[c] = key_text(columns[c]).size();
  for (const Row& row : table.rows) {
    std::vector<std::string> line(columns.size());
    for (const auto& [key, value] : row) {
      std::size_t c = static_cast<std::size_t>(std::find(columns.begin(), columns.end(), key) -
                                               columns.begin());
      line[c] = value_text(value);
      width[c] = std::max(width[c], line[c].size());
    }
    cells.push_back(line);
  }
  auto render = [&](const std::vector<std::string>& line) {
    std::string out = "    ";
    for (std::size_t c = 0; c < line.size(); ++c) {
      out += line[c];
      if (c + 1 < line.size()) out += std::string(width[c] - line[c].size() + 2, ' ');
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out + "\n";
  };
  std::vector<std::string> heading;
  for (const std::string& column : columns) heading.push_back(key_text(column));
  std::string out = "  " + key_text(table.name) + ":\n";
  if (table.rows.empty()) return out + "    (none)\n";
  out += render(heading);
  for (const auto& line : cells) out += render(line);
  return out;
}

}  // namespace

std::string shown(std::string_view text) {
  std::string out;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) {
      out += hex_byte(byte, "\\x%02X");
    } else {
      out += c;
    }
  }
  return out;
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  out += shown(text);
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

int count_of(const CheckReport& report, Level level) {
  return static_cast<int>(std::count_if(report.findings.begin(), report.findings.end(),
                                        [&](const Finding& f) { return f.level == level; }));
}

std::string check_text(const CheckReport& report) {
  std::string out;
  for (const Finding& f : report.findings) {
    out += std::string(level_name(f.level)) + "  " + shown(f.file) + ": " + shown(f.message) + "\n";
  }
  std::string written;
  for (const std::string& file : report.written) {
    written += ' ';
    written += shown(file);
  }
  out += plural(count_of(report, Level::error), "error", "errors") + ", " +
         plural(count_of(report, Level::warning), "warning", "warnings") + " in " +
         shown(report.directory) + " (" + plural(report.packs, "image pack", "image packs") + "; " +
         (written.empty() ? "nothing written by the programs yet" : "checked:" + written) + ")\n";
  return out;
}

std::string check_json(const CheckReport& report) {
  std::string out = "{\"command\":\"check\",\"directory\":" + json_string(report.directory) +
                    ",\"packs\":" + std::to_string(report.packs) +
                    ",\"written\":" + strings_json(report.written) + ",\"findings\":[";
  for (std::size_t i = 0; i < report.findings.size(); ++i) {
    const Finding& f = report.findings[i];
    if (i > 0) out += ",";
    out += "{\"level\":" + json_string(level_name(f.level)) + ",\"file\":" + json_string(f.file) +
           ",\"message\":" + json_string(f.message) + "}";
  }
  out += "],\"errors\":" + std::to_string(count_of(report, Level::error)) +
         ",\"warnings\":" + std::to_string(count_of(report, Level::warning)) + "}\n";
  return out;
}

Value number(std::int64_t n) {
  return Value{Value::number, n, {}};
}
Value text(std::string s) {
  return Value{Value::text, 0, std::move(s)};
}
Value word(std::string s) {
  return Value{Value::word, 0, std::move(s)};
}

std::string show_text(const ShowReport& report) {
  std::string out;
  for (const Section& section : report.sections) {
    if (!out.empty()) out += "\n";
    out += shown(section.file) + " (" + section.kind + ")\n";
    for (const auto& [key, value] : section.summary) {
      out += "  " + key_text(key) + ": " + value_text(value) + "\n";
    }
    for (const Table& table : section.tables) out += table_text(table);
  }
  for (const std::string& file : report.absent) {
    if (!out.empty()) out += "\n";
    out += shown(file) + ": not there\n";
  }
  for (const auto& [file, why] : report.failed) {
    if (!out.empty()) out += "\n";
    out += shown(file) + ": " + shown(why) + "\n";
  }
  if (out.empty()) out = "nothing written by the programs yet in " + shown(report.directory) + "\n";
  return out;
}

std::string show_json(const ShowReport& report) {
  std::string out =
      "{\"command\":\"show\",\"directory\":" + json_string(report.directory) + ",\"files\":[";
  for (std::size_t i = 0; i < report.sections.size(); ++i) {
    const Section& section = report.sections[i];
    if (i > 0) out += ",";
    out += "{\"file\":" + json_string(section.file) + ",\"kind\":" + json_string(section.kind);
    for (const auto& [key, value] : section.summary) {
      out += ',';
      out += json_string(key) + ":" + value_json(value);
    }
    for (const Table& table : section.tables) {
      out += ',';
      out += json_string(table.name) + ":[";
      for (std::size_t r = 0; r < table.rows.size(); ++r) {
        if (r > 0) out += ",";
        out += row_json(table.rows[r]);
      }
      out += "]";
    }
    out += "}";
  }
  out += "],\"absent\":" + strings_json(report.absent) + ",\"failed\":[";
  for (std::size_t i = 0; i < report.failed.size(); ++i) {
    if (i > 0) out += ",";
    out += "{\"file\":" + json_string(report.failed[i].first) +
           ",\"reason\":" + json_string(report.failed[i].second) + "}";
  }
  out += "]}\n";
  return out;
}
