// SPDX-License-Identifier: MIT
// What the programs' files and screens hold by their documented layouts.
#include "support/layouts.h"

#include <cstdio>

#include "sample_data.h"

namespace expected {

// Cuts or fills each field to its exact width before it replaces as many bytes, so the header
// keeps its length and no later offset moves. "V1" for the fourth field becomes "V1" and two
// blanks at offsets 70 to 73. The template must hold at least 107 bytes.
std::string info_header(std::string_view header_template, const Fields& fields) {
  std::string info(header_template.substr(0, kInfoHeaderSize));
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::string field = fields[i].substr(0, kFieldWidth[i]);
    field.resize(kFieldWidth[i], ' ');
    info.replace(kFieldOffset[i], kFieldWidth[i], field);
  }
  return info;
}

// The block starts at 102, right behind the last field (95 to 101), so it overwrites template
// bytes but no field. With n = 2 it has 4 + 12 = 16 bytes and the 107-byte header grows to 118;
// with n = 0 its 4 bytes fit and nothing grows.
void put_info_entries(std::string& info, std::uint8_t n, std::string_view entry_template) {
  info[kCountOffset] = static_cast<char>(n);
  info[kCountCopyOffset] = static_cast<char>(n);
  std::string_view block = entry_template.substr(0, kEntryPrefixSize + kEntrySize * n);
  if (info.size() < kEntryBlockOffset + block.size()) {
    info.resize(kEntryBlockOffset + block.size());
  }
  info.replace(kEntryBlockOffset, block.size(), block);
}

// Image 1 has its code at 110, image 2 at 116. info must already reach that far, so the entries
// are laid in first.
void put_info_code(std::string& info, std::size_t k, std::uint8_t code) {
  info[kFirstCodeOffset + kEntrySize * (k - 1)] = static_cast<char>(code);
}

// The order matters: the entry block would overwrite codes set before it. codes may be shorter
// than n, and the remaining entries then keep the template's byte; it must not be longer, since
// the file ends with entry n.
std::string info_file(std::string_view header_template, const Fields& fields, std::uint8_t n,
                      std::string_view entry_template, const std::vector<int>& codes) {
  std::string info = info_header(header_template, fields);
  put_info_entries(info, n, entry_template);
  for (std::size_t k = 1; k <= codes.size(); ++k) {
    put_info_code(info, k, static_cast<std::uint8_t>(codes[k - 1]));
  }
  return info;
}

// Images count from 1: image 1 starts at 10624, image 2 at 47488. The short stop block does not
// matter here, as only the block in front of another one shifts it.
std::size_t block_offset(unsigned n) {
  return kOverviewHeaderSize + (n - 1) * kBlockSize;
}

std::string overview_header(std::string_view header_template, unsigned start, unsigned stop) {
  std::string header(header_template.substr(0, kOverviewHeaderSize));
  // Only the low byte survives: 1 to 300 gives 300 and is kept as 44. A start above stop wraps
  // around in unsigned arithmetic, so 5 to 3 gives 65535 and is kept as 255.
  header[kOverviewCountOffset] =
      static_cast<char>(static_cast<std::uint16_t>(stop - start + 1) & 0xFF);
  return header;
}

// The pack must reach to the end of the block it gives, 8576 + 36864 = 45440 bytes for a full one;
// a shorter piece would make replace shrink the file and move what follows.
void put_overview_block(std::string& file, unsigned n, unsigned stop, std::string_view pack) {
  std::size_t length = n == stop ? kLastBlockSize : kBlockSize;
  std::size_t at = block_offset(n);
  // Growing only when needed lets blocks come in any order and keeps those already laid in behind
  // this one.
  if (file.size() < at + length) file.resize(at + length, '\0');
  file.replace(at, length, pack.substr(kPackBlockOffset, length));
}

std::string overview_file(std::string_view header_template, unsigned start, unsigned stop,
                          const std::function<std::string(unsigned)>& pack) {
  std::string file = overview_header(header_template, start, stop);
  // With start above stop only image start is laid in, and since n then never equals stop its
  // block has the full length. A range from 3 to 4 leaves the places of images 1 and 2 as zero
  // bytes.
  unsigned last = start <= stop ? stop : start;
  for (unsigned n = start; n <= last; ++n) put_overview_block(file, n, stop, pack(n));
  return file;
}

namespace {

std::string without_trailing_blanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

// Element 0 is row 1, so the empty strings hold the rows in place: start is on row 9, stop on row
// 10 and path on row 12. An empty value leaves its row ending at the colon.
std::vector<std::string> settings_rows(const std::string& start, const std::string& stop,
                                       const std::string& path) {
  // The title at column 20 of row 2; the labels from column 5 (four blanks first), the values
  // from column 25.
  const std::string column5(4, ' ');
  return {"",
          std::string(19, ' ') + "Quendavar",
          "",
          "",
          "",
          "",
          "",
          "",
          without_trailing_blanks(column5 + " 1 --- Start-File : " + start),
          without_trailing_blanks(column5 + " 2 --- Stop-File  : " + stop),
          "",
          without_trailing_blanks(column5 + " 3 --- Image-Path : " + path),
          "",
          column5 + " <ESC>   - Exit",
          column5 + " <ENTER> - Start"};
}

std::vector<std::string> transfer_rows(unsigned count, const std::string& path) {
  std::vector<std::string> rows = {"Copy Header-Structure ... OK !", ""};
  for (unsigned n = 1; n <= count; ++n) {
    char line[96];
    // path stands directly before IMG, so it must bring its own separator. The fixed text takes 46
    // characters for numbers of up to four digits, which leaves 49 for path before snprintf cuts
    // the line. Image 1 shows 10624, filled up to seven places.
    std::snprintf(line, sizeof line, "Transfer %sIMG%04u.PCD ----> Pos : %7zu  Ok !", path.c_str(),
                  n, block_offset(n));
    rows.emplace_back(line);
  }
  rows.insert(rows.end(), {"", std::to_string(count) + " files transfered !", "",
                           "Closing all files ... OK !"});
  return rows;
}

std::vector<std::string> vostrelk_transcript(const Fields& shown,
                                             const std::vector<std::string>& progress_rows) {
  std::vector<std::string> lines = {"Open files ....Ok !", "New File : data\\info.pcd", "",
                                    "Create New Header ..."};
  // A field of nothing but blanks still gives a line, an empty one. The fields are not cut here;
  // the caller passes them at their shown widths.
  for (const std::string& field : shown) lines.push_back(without_trailing_blanks(field));
  for (const char* line : {"Ok !", "", "Create new formatlist ..."}) lines.push_back(line);
  lines.insert(lines.end(), progress_rows.begin(), progress_rows.end());
  for (const char* line : {"Ok !", "", "Closing all files !"}) lines.push_back(line);
  return lines;
}

Fields example_fields() {
  return {"DISC0001", "123456789012", "PHOTOSETA", "V1.2", "07/04/96", "REF4711"};
}

Fields sample_fields() {
  Fields fields;
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = sample::kGivenFields[i];
  return fields;
}

// The result lies between 0 and 67; a format byte of 200 would give 64.
int sample_code(unsigned n) {
  return sample::format_byte(n) % kFormatDivisor;
}

std::string sample_pack(unsigned n, std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t o = 0; o < size; ++o) bytes[o] = static_cast<char>(sample::pack_byte(n, o));
  return bytes;
}

// count must not exceed 255: the count byte and the entry block are made from it in 8 bits, while
// one code is added for each image.
std::string sample_info(unsigned count) {
  std::vector<int> codes;
  for (unsigned k = 1; k <= count; ++k) codes.push_back(sample_code(k));
  return info_file(sample::header_template(), sample_fields(), static_cast<std::uint8_t>(count),
                   sample::entry_template(), codes);
}

// Starting at 1 leaves no gap, and image count gets the short block: two packs give 10624 + 36864
// + 36480 = 83968 bytes. The packs have their default size, which ends exactly where a full block
// does.
std::string sample_overview(unsigned count) {
  return overview_file(sample::overview_template(), 1, count,
                       [](unsigned n) { return sample_pack(n); });
}

}  // namespace expected
