// SPDX-License-Identifier: MIT
// discset show: the format list and the overview settings file line by line, the disc
// information file and the overview file by their layouts.
#include "show.h"

#include <algorithm>

#include "check.h"
#include "product/layouts.h"
#include "runtime/name_rules.h"
#include "runtime/numbers.h"
#include "runtime/run_end.h"
#include "working_dir.h"

namespace {

// A count of 255 needs 256 lines, so a full list still leaves room for one line marked "not read";
// read_lines only flags whatever follows that.
constexpr std::size_t MostLines = 1 + 255 + 1;  // the format list's count and codes, and one more

// Both callbacks get the line number from 1 and all the lines, because what a line of the format
// list means depends on the count in its first line.
Table lines_table(const Lines& lines, std::string (*meaning)(std::size_t, const Lines&),
                  bool (*has_value)(std::size_t, const Lines&), int value_bits) {
  Table table{"lines", {}};
  for (std::size_t i = 0; i < lines.lines.size(); ++i) {
    Row row{{"line", number(static_cast<std::int64_t>(i + 1))},
            {"text", text(lines.lines[i])},
            {"meaning", word(meaning(i + 1, lines))}};
    if (has_value(i + 1, lines)) {
      std::uint64_t value = number_or_zero(lines.lines[i]);
      // Only the low bits are kept: a number 300 shows as 44 with 8 bits and as 300 with 16. A
      // value_bits other than 8 counts as 16.
      value &= value_bits == 8 ? 0xFF : 0xFFFF;
      row.push_back({"value", number(static_cast<std::int64_t>(value))});
    }
    table.rows.push_back(row);
  }
  return table;
}

// Only the low byte counts, so a first line of 258 gives 2 and one of 256 gives 0. The bound keeps
// an empty file from being indexed.
std::size_t format_count(const Lines& lines) {
  return lines.lines.empty() ? 0 : static_cast<std::uint8_t>(number_or_zero(lines.lines[0]));
}

std::string format_meaning(std::size_t line, const Lines& lines) {
  if (line == 1) return "image count";
  if (line <= format_count(lines) + 1) return "format code of image " + number_to_text(line - 1);
  return "not read";
}

bool format_value(std::size_t line, const Lines& lines) {
  return line <= format_count(lines) + 1;
}

// The meanings are fixed by position; the unused second parameter is there to fit the callback
// type of lines_table.
std::string settings_meaning(std::size_t line, const Lines&) {
  if (line == 1) return "image path";
  if (line == 2) return "start image";
  if (line == 3) return "stop image";
  return "not read";
}

bool settings_value(std::size_t line, const Lines&) {
  return line == 2 || line == 3;
}

Section line_file_section(const FoundFile& seen, const char* kind, std::size_t most) {
  Section section{seen.file, kind, {{"length", number(seen.size)}}, {}};
  // The size is tested before anything is read, so an oversized file yields a section with its
  // length and the reason, but no table.
  if (seen.size > MostLineFileBytes) {
    section.summary.push_back(
        {"not_read", word("longer than any " + std::string(kind) + " (" +
                          number_to_text(MostLineFileBytes) + " bytes at most are read)")});
    return section;
  }
  Lines lines = read_lines(seen, most);
  // Making a std::string compares the characters, not the pointers. Any other wording of kind gets
  // the format list's treatment, so the callers' literals must match this one.
  bool settings = std::string(kind) == "overview settings file";
  section.tables.push_back(settings ? lines_table(lines, settings_meaning, settings_value, 16)
                                    : lines_table(lines, format_meaning, format_value, 8));
  if (lines.more) section.summary.push_back({"further_lines", word("not shown")});
  return section;
}

// Reads no more than a file with 255 entries can hold, then shows as much as is there: each part
// is tested against the bytes really read, so a short file gives fewer rows instead of an error.
Section disc_info_section(const FoundFile& seen) {
  Section section{seen.file, "disc information file", {{"length", number(seen.size)}}, {}};
  std::string bytes = read_bytes(seen, 0, layout::info_length(255));
  // The cast keeps bytes above 127 from turning negative. The index is not tested here; callers
  // must do that first.
  auto byte_at = [&](std::int64_t o) { return static_cast<unsigned char>(bytes[o]); };
  Table fields{"header_fields", {}};
  for (int f = 0; f < layout::FieldCount; ++f) {
    std::int64_t offset = layout::FieldOffset[f];
    // A field that the end of the file cuts is left out, and the table stops there.
    if (offset + layout::FieldWidth[f] > static_cast<std::int64_t>(bytes.size())) break;
    fields.rows.push_back({{"field", number(f + 1)},
                           {"offset", number(offset)},
                           {"width", number(layout::FieldWidth[f])},
                           {"text", text(bytes.substr(offset, layout::FieldWidth[f]))}});
  }
  section.tables.push_back(fields);
  // The table is complete only if no field was cut, so the offset passed to substr lies within the
  // bytes; one past the end would throw std::out_of_range.
  if (fields.rows.size() == layout::FieldCount) {
    section.summary.push_back(
        {"date_code", text(bytes.substr(layout::FieldOffset[5], layout::FieldWidth[5]))});
  }
  Table counts{"count_bytes", {}};
  for (std::int64_t o : {layout::CountCopyOffset, layout::CountOffset}) {
    if (o < static_cast<std::int64_t>(bytes.size())) {
      counts.rows.push_back({{"offset", number(o)}, {"value", number(byte_at(o))}});
    }
  }
  section.tables.push_back(counts);
  if (layout::FirstEntryOffset <= static_cast<std::int64_t>(bytes.size())) {
    section.summary.push_back(
        {"entry_prefix", text(bytes.substr(layout::EntryBlockOffset, layout::EntryPrefixSize))});
  }
  // A file that ends before the count byte is taken to have no entries.
  int n = bytes.size() > static_cast<std::size_t>(layout::CountOffset)
              ? byte_at(layout::CountOffset)
              : 0;
  // With no entries the table below stays empty, so the byte where the first entry would begin is
  // shown by itself.
  if (n == 0 && bytes.size() >= static_cast<std::size_t>(layout::HeaderTemplateSize)) {
    section.summary.push_back({"byte_106", number(byte_at(layout::FirstEntryOffset))});
  }
  Table entries{"entries", {}};
  for (int k = 1; k <= n; ++k) {
    // Images count from 1 and entries lie end to end: image 1 is at FirstEntryOffset, image 3 two
    // entry sizes further on.
    std::int64_t offset = layout::FirstEntryOffset + layout::EntrySize * (k - 1);
    // The count byte may promise more entries than the file holds; the rows end at the last whole
    // one.
    if (offset + layout::EntrySize > static_cast<std::int64_t>(bytes.size())) break;
    entries.rows.push_back({{"image", number(k)},
                            {"offset", number(offset)},
                            {"bytes", text(bytes.substr(offset, layout::EntrySize))},
                            {"format_code", number(byte_at(offset + layout::CodeInEntry))}});
  }
  section.tables.push_back(entries);
  return section;
}

// There is no default label, so a compiler can warn when a new kind is not handled. no_pack leaves
// the switch for the last return, which also serves a value outside the enum.
const char* slot_word(SlotState::Kind kind) {
  switch (kind) {
    case SlotState::equal:
      return "equal";
    case SlotState::zeros:
      return "zeros";
    case SlotState::different:
      return "different";
    case SlotState::pack_unreadable:
      return "not compared: the pack cannot be read";
    case SlotState::no_pack:
      break;
  }
  return "no pack";
}

// The widths of the slot table's columns: the widest values an overview file can hold.
const std::vector<std::size_t> SlotWidths = {5, 10, 6, 17, 9, 10};

// The summary is worked out at once, but the slots are only compared when the report is written,
// so packs must outlive the returned section.
Section overview_section(const FoundFile& seen, const PackSearch& packs) {
  Section section{seen.file, "overview file", {{"length", number(seen.size)}}, {}};
  std::string header = read_bytes(seen, 0, layout::OverviewHeaderSize);
  bool counted = header.size() > static_cast<std::size_t>(layout::OverviewCountOffset);
  int count = counted ? static_cast<unsigned char>(header[layout::OverviewCountOffset]) : 0;
  if (counted) section.summary.push_back({"count_byte", number(count)});
  std::optional<Range> range = range_of_file(seen.size, count);
  std::string by_length = range ? range_text(*range) + " (by its length and count byte)"
                          : seen.size > longest_overview()
                              ? "none: not a length an overview file can have (at most " +
                                    number_to_text(longest_overview()) + " bytes)"
                              : "none: no length of an overview file";
  section.summary.push_back({"range", word(by_length)});
  FoundFile original = look_up(utils_file(layout::OverviewTemplateName));
  std::string compared = "not compared: no " + original.file;
  if (original.regular && original.readable) {
    // The file's own count byte is put into the expected header before comparing, so a count that
    // differs from the template's is not reported as a difference.
    std::string expected = read_bytes(original, 0, layout::OverviewHeaderSize);
    if (counted && expected.size() > static_cast<std::size_t>(layout::OverviewCountOffset)) {
      expected[layout::OverviewCountOffset] = header[layout::OverviewCountOffset];
    }
    std::int64_t at = first_difference(header, expected);
    compared = at < 0 ? "equal to " + original.file
                      : "different from " + original.file + " from byte " + number_to_text(at);
  }
  section.summary.push_back({"header", word(compared)});
  // One row for each slot that the file reaches, made as it is written: never past the last
  // image number that has a place.
  Table slots{"slots", {}, {}, SlotWidths};
  std::int64_t size = seen.size;
  // seen is copied and packs is held by reference. The image number lives in the closure, which
  // makes the rows a single pass: once it has returned false, the same function gives no further
  // rows.
  slots.next = [seen, &packs, size, n = std::int64_t{0}](Row& row) mutable {
    ++n;
    std::int64_t offset = layout::block_offset(n);
    if (offset >= size || n >= layout::FirstImageWithoutPlace) return false;
    // The last slot may be cut by the end of the file; then only the bytes left are compared.
    std::int64_t length = std::min(layout::BlockSize, size - offset);
    // This runs after show_working_dir has returned, so its catch does not cover an error stop
    // raised here; the writer of the report has to deal with it.
    SlotState slot = compare_slot(seen, packs, n, length);
    row = {{"image", number(n)},
           {"offset", number(offset)},
           {"length", number(length)},
           {"pack", word(shown_name(data_file(layout::pack_name(static_cast<std::uint32_t>(n)))))},
           {"content", word(slot_word(slot.kind))}};
    // The other kinds leave the sixth column out, so a row has five or six values.
    if (slot.kind == SlotState::different) {
      row.push_back({"first_difference", number(slot.first_difference)});
    }
    return true;
  };
  section.tables.push_back(slots);
  return section;
}

}  // namespace

// The order matters: show_working_dir chooses how to read a file by its index here.
const std::vector<std::string> ShownFiles = {
    utils_file(layout::FormatListName), utils_file(layout::SettingsName),
    data_file(layout::InfoName), data_file(layout::OverviewName)};

std::optional<std::string> shown_file_of(const std::string& argument) {
  std::string name = upper_case(argument);
  std::replace(name.begin(), name.end(), '/', '\\');
  for (const std::string& file : ShownFiles) {
    // "utils/format.dat" becomes "UTILS\FORMAT.DAT" and matches the whole name; "format.dat"
    // matches the part after the backslash. That part is compared as it is spelled, so it has to
    // be in capitals.
    if (name == upper_case(file) || name == file.substr(file.find('\\') + 1)) return file;
  }
  return std::nullopt;
}

// Names in files must be spelled as in ShownFiles, as shown_file_of returns them: a name that
// matches none of the first three is read as an overview file.
ShowReport show_working_dir(const std::string& directory, const std::vector<std::string>& files,
                            const PackSearch& packs) {
  ShowReport report;
  report.directory = directory;
  for (const std::string& name : files.empty() ? ShownFiles : files) {
    FoundFile seen = look_up(name);
    if (!seen.exists) {
      // A missing file is only worth reporting when it was asked for; with no names given it is
      // passed over.
      if (!files.empty()) report.absent.push_back(seen.file);
      continue;
    }
    if (!seen.regular) {
      report.failed.push_back({seen.file, "is not a regular file"});
      continue;
    }
    try {
      if (name == ShownFiles[0]) {
        report.sections.push_back(line_file_section(seen, "format list", MostLines));
      } else if (name == ShownFiles[1]) {
        // Three lines cover the path, the start and the stop image; anything after them appears
        // only as further_lines.
        report.sections.push_back(line_file_section(seen, "overview settings file", 3));
      } else if (name == ShownFiles[2]) {
        report.sections.push_back(disc_info_section(seen));
      } else {
        report.sections.push_back(overview_section(seen, packs));
      }
    } catch (const RunErrorStop& stop) {
      // A section is added only once it is complete, so a file that fails here leaves no partial
      // section, and the loop goes on with the next file.
      report.failed.push_back({seen.file, stop.reason});
    }
  }
  return report;
}
