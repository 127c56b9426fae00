// SPDX-License-Identifier: MIT
// The product's files, written down once: where they lie in the working directory and how they
// are named, and the byte layouts that the three programs write and read and that discset
// checks. Messages build their numbers from here too. (The tests keep their own statement of
// the same layouts, so that a change here shows.)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace layout {

// --- the working directory --------------------------------------------------------------------
//
// Every path of the programs is one of the two prefixes followed by an upper-case DOS name;
// only the overview builder puts its image path in front of the pack names instead.
inline const std::string UtilsPrefix = "utils\\";
inline const std::string DataPrefix = "data\\";

constexpr char FormatListName[] = "FORMAT.DAT";         // written by sulkaren, read by vostrelk
constexpr char SettingsName[] = "TRALMOK.INI";          // written by sulkaren ...
constexpr char SettingsNameAsRead[] = "Tralmok.ini";    // ... read by pindravo under this name
constexpr char HeaderDescriptionName[] = "HEADER.DAT";  // the operator's, read by vostrelk
constexpr char HeaderTemplateName[] = "HEADER.ORG";     // read by vostrelk
constexpr char EntryTemplateName[] = "FILES116.ORG";    // read by vostrelk
constexpr char OverviewTemplateName[] = "HDR.DAT";      // read by pindravo
constexpr char InfoName[] = "INFO.PCD";                 // in data\, written by vostrelk
constexpr char OverviewName[] = "OVERVIEW.PCD";         // in data\, written by pindravo

// --- image packs data\IMGnnnn.PCD (read only by the programs) --------------------------------
//
//   offset 3586           1 byte       the format byte; the image's format code is it mod 68
//   offsets 8576..45439   36864 bytes  the thumbnail block copied into the overview file
//
// The scanner finds them with a search of this pattern for any entry (files and directories
// alike), and takes the image number from characters 4 to 7 of the name it gives.
constexpr char PackSearch[] = "DATA\\IMG????.PCD";
constexpr char PackPattern[] = "IMG????.PCD";
constexpr int AnyAttributes = 63;  // files, hidden and system files, directories
constexpr std::int64_t FormatByteOffset = 3586;
constexpr int FormatDivisor = 68;
constexpr std::int64_t PackBlockOffset = 8576;
constexpr std::int64_t BlockSize = 36864;
constexpr std::int64_t PackSize = PackBlockOffset + BlockSize;  // 45440: what a transfer reads
constexpr int MaxImages = 116;  // the format list, the disc information file and its template

// The name of image n's pack: "IMG", the number with leading zeros to four digits (a longer
// number as it is), ".PCD": "IMG0007.PCD", "IMG12345.PCD".
constexpr std::string_view PackNameStart = "IMG";
constexpr std::size_t PackDigits = 4;
constexpr std::string_view PackNameEnd = ".PCD";

inline std::string pack_digits(std::uint32_t image) {
  std::string digits = std::to_string(image);
  if (digits.size() < PackDigits) digits.insert(0, PackDigits - digits.size(), '0');
  return digits;
}

inline std::string pack_name(std::uint32_t image) {
  return std::string(PackNameStart) + pack_digits(image) + std::string(PackNameEnd);
}

// --- templates in utils\ --------------------------------------------------------------------
constexpr std::int64_t HeaderTemplateSize = 107;  // HEADER.ORG: bytes 0..106 are used
constexpr std::int64_t EntryPrefixSize = 4;       // FILES116.ORG: a prefix, then 6 bytes an image
constexpr std::int64_t EntrySize = 6;
constexpr std::int64_t EntryTemplateSize = EntryPrefixSize + EntrySize * MaxImages;  // 700
constexpr std::int64_t OverviewHeaderSize = 10624;  // HDR.DAT: bytes 0..10623 are used

// --- header description utils\HEADER.DAT -----------------------------------------------------
//
// Line 1 is the mode: exactly "AUTO" is the automatic mode, anything else the given mode. In the
// given mode lines 2 to 7 are header fields 1 to 6; in the automatic mode line 2 is field 1, line
// 3 is overlaid with 12 random digits (field 2), lines 4 and 5 are fields 3 and 4, line 6 is read
// and not used, field 5 is the date as month/day/year cut to 8 and field 6 the date code.
constexpr int FieldCount = 6;
constexpr std::array<int, FieldCount> FieldWidth = {8, 12, 9, 4, 8, 7};
constexpr std::array<std::int64_t, FieldCount> FieldOffset = {0, 10, 54, 70, 74, 95};
constexpr int WidestField = 12;
constexpr int RandomDigits = 12;

// --- disc information file data\INFO.PCD ------------------------------------------------------
//
// Built by block writes at absolute offsets (n images, k = 1..n):
//
//   offsets              bytes    content
//   0 to 106             107      bytes 0 to 106 of the header template utils\HEADER.ORG
//   0 to 7               8        header field 1
//   10 to 21             12       header field 2
//   54 to 62             9        header field 3
//   70 to 73             4        header field 4
//   74 to 81             8        header field 5
//   95 to 101            7        header field 6, each field filled up with blanks
//   39, then 31          1 each   the image count n
//   102 to 105 + 6n      4 + 6n   bytes 0 to 3 + 6n of the entry template utils\FILES116.ORG
//   110 + 6(k - 1)       1 each   the format code of image k (the fifth byte of its entry)
//
// So the file is 106 + 6n bytes long, or 107 with byte 106 from the header template when n is 0.
constexpr std::int64_t CountOffset = 39;
constexpr std::int64_t CountCopyOffset = 31;
constexpr std::int64_t EntryBlockOffset = 102;
constexpr std::int64_t FirstEntryOffset = EntryBlockOffset + EntryPrefixSize;  // 106
constexpr std::int64_t CodeInEntry = 4;
constexpr std::int64_t FirstCodeOffset = FirstEntryOffset + CodeInEntry;  // 110

inline std::int64_t info_length(int images) {
  return images == 0 ? HeaderTemplateSize : FirstEntryOffset + EntrySize * images;
}

// --- overview file data\OVERVIEW.PCD ----------------------------------------------------------
//
//   0..10623                         the overview header template's bytes 0..10623, with
//   11                               the image count byte: (stop - start + 1) mod 256
//   10624 + (n - 1) * 36864          the block of image n, for n from start to stop; the stop
//                                    image's block is its first 36480 bytes
//
// The bytes before the start image's block are a gap that reads as zeros. When start is above
// stop the file holds the whole block of the start image alone.
constexpr std::int64_t OverviewCountOffset = 11;
constexpr std::int64_t LastBlockSize = 36480;

// Image numbers from this one on have no place in the overview file: their block would start
// beyond the largest signed 32-bit offset.
constexpr std::uint32_t FirstImageWithoutPlace = 58255;

inline std::int64_t block_offset(std::int64_t image) {
  return OverviewHeaderSize + (image - 1) * BlockSize;
}

// The length of an overview file of the range start..stop.
inline std::int64_t overview_length(std::int64_t start, std::int64_t stop) {
  return start <= stop ? block_offset(stop) + LastBlockSize : block_offset(start) + BlockSize;
}

// The count byte of the range, computed in 16 bits as the overview builder does.
inline int overview_count(std::uint16_t start, std::uint16_t stop) {
  return static_cast<std::uint8_t>(static_cast<std::uint16_t>(stop - start + 1));
}

}  // namespace layout
