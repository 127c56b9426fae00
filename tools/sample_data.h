// SPDX-License-Identifier: MIT
// What make_sample writes into a sample working directory, byte for byte, so that tests and
// benchmarks can tell what a file holds without reading it. All of it is made-up sample data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace sample {

// --- image packs data/IMGnnnn.PCD ------------------------------------------------------------
//
// | Offsets        | Content                                                               |
// |----------------|-----------------------------------------------------------------------|
// | 0 ..           | pack_text(n): "SAMPLE DATA ..." naming the pack, CR LF, Ctrl+Z          |
// | .. 3585        | filler: byte o is o mod 256                                           |
// | 3586           | format_byte(n)                                                        |
// | 3587 .. 8575   | filler: byte o is o mod 256                                           |
// | 8576 .. 45439  | thumbnail block: 9216 groups of 4 bytes, group g holds n and g, each  |
// |                | as 16 bits, low byte first                                            |

constexpr std::size_t kPackSize = 45440;
constexpr std::size_t kFormatByteOffset = 3586;
constexpr std::size_t kThumbnailOffset = 8576;
constexpr std::size_t kThumbnailSize = 36864;
constexpr unsigned kMaxPacks = 65535;  // the largest image number a pack name can hold

// "IMG0001.PCD"; five digits from 10000 on.
inline std::string pack_name(unsigned image) {
  char name[24];
  std::snprintf(name, sizeof name, "IMG%04u.PCD", image);
  return name;
}

// The readable start of a pack.
inline std::string pack_text(unsigned image) {
  return "SAMPLE DATA: image pack " + pack_name(image) +
         " of a sample working directory made by make_sample; not a real picture.\r\n\x1a";
}

// The byte at offset 3586, which differs from pack to pack (its format code is this mod 68).
inline unsigned char format_byte(unsigned image) {
  return static_cast<unsigned char>(image * 29 + 47);
}

// Byte i (0 to 36863) of the thumbnail block of a pack.
inline unsigned char thumbnail_byte(unsigned image, std::size_t i) {
  unsigned value = i % 4 < 2 ? image : static_cast<unsigned>(i / 4);
  return static_cast<unsigned char>(i % 2 == 0 ? value : value >> 8);
}

// Byte offset (0 to 45439) of a pack.
inline unsigned char pack_byte(unsigned image, std::size_t offset) {
  if (offset >= kThumbnailOffset) return thumbnail_byte(image, offset - kThumbnailOffset);
  if (offset == kFormatByteOffset) return format_byte(image);
  std::string text = pack_text(image);
  if (offset < text.size()) return static_cast<unsigned char>(text[offset]);
  return static_cast<unsigned char>(offset);
}

// --- templates in utils/ --------------------------------------------------------------------

// HEADER.ORG: a readable text of 128 bytes.
constexpr std::size_t kHeaderTemplateSize = 128;
inline std::string header_template() {
  std::string text =
      "SAMPLE DATA: disc information header template of a sample working directory, made by "
      "make_sample.";
  text.resize(kHeaderTemplateSize, '.');
  text[kHeaderTemplateSize - 2] = '\r';
  text[kHeaderTemplateSize - 1] = '\n';
  return text;
}

// FILES116.ORG: the prefix "SMPL", then entry k (1 to 116) "Ennn#;" (nnn is k in three digits;
// '#' is the place of the format code), then a readable text.
constexpr std::size_t kEntryCount = 116;
constexpr std::size_t kEntryBlockSize = 4 + 6 * kEntryCount;  // 700
inline std::string entry_template() {
  std::string bytes = "SMPL";
  for (unsigned k = 1; k <= kEntryCount; ++k) {
    char entry[16];
    std::snprintf(entry, sizeof entry, "E%03u#;", k);
    bytes += entry;
  }
  return bytes + "\r\nSAMPLE DATA: entry template of a sample working directory.\r\n";
}

// HDR.DAT: a readable text, then byte o is o mod 251; 10752 bytes, of which the overview builder
// takes the first 10624.
constexpr std::size_t kOverviewHeaderSize = 10624;
constexpr std::size_t kOverviewTemplateSize = 10752;
inline std::string overview_template() {
  std::string text = "SAMPLE DATA: overview header template of a sample working directory.\r\n";
  std::string bytes(kOverviewTemplateSize, '\0');
  for (std::size_t o = 0; o < bytes.size(); ++o) {
    bytes[o] = o < text.size() ? text[o] : static_cast<char>(o % 251);
  }
  return bytes;
}

// HEADER.DAT: the mode line ("GIVEN" or "AUTO"), six lines each as wide as its header field, a
// last line that says what the file is; CR LF after every line.
constexpr std::array<std::size_t, 6> kFieldWidths = {8, 12, 9, 4, 8, 7};
constexpr std::array<std::string_view, 6> kGivenFields = {"SAMPLE01", "102030405060", "SAMPLEDSC",
                                                          "0001",     "01/02/99",     "0102991"};
// Lines 2 to 6 of the automatic mode: line 3 is overlaid with random digits, line 6 replaced by
// the date, and no line is read for field 6.
constexpr std::array<std::string_view, 5> kAutoLines = {"SAMPLE01", "000000000000", "SAMPLEDSC",
                                                        "0001", "DATE...."};
inline std::string header_description(bool automatic) {
  std::string text = automatic ? "AUTO\r\n" : "GIVEN\r\n";
  if (automatic) {
    for (std::string_view line : kAutoLines) text += std::string(line) + "\r\n";
  } else {
    for (std::string_view line : kGivenFields) text += std::string(line) + "\r\n";
  }
  return text + "SAMPLE DATA: header description of a sample working directory.\r\n";
}

}  // namespace sample
