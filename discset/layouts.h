// The layouts of the working directory's files as the three programs read and write them: the
// numbers that discset checks and shows.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace layout {

// --- image packs data/IMGnnnn.PCD (read only by the programs) -------------------------------
//
//   offset 3586           1 byte       the format byte; the image's format code is it mod 68
//   offsets 8576..45439   36864 bytes  the thumbnail block copied into the overview file
constexpr std::int64_t FormatByteOffset = 3586;
constexpr int FormatDivisor = 68;
constexpr std::int64_t PackBlockOffset = 8576;
constexpr std::int64_t BlockSize = 36864;
constexpr std::int64_t PackSize = PackBlockOffset + BlockSize;  // 45440
constexpr int MaxPacks = 116;  // the scanner's table and the entry template hold 116 images

// --- templates in utils/ ----------------------------------------------------------------------
constexpr std::int64_t HeaderTemplateSize = 107;  // HEADER.ORG: bytes 0..106 are used
constexpr std::int64_t EntryPrefixSize = 4;       // FILES116.ORG: a prefix, then 6 bytes an image
constexpr std::int64_t EntrySize = 6;
constexpr std::int64_t OverviewHeaderSize = 10624;  // HDR.DAT: bytes 0..10623 are used

// --- header description utils/HEADER.DAT --------------------------------------------------
//
// Line 1 is the mode: exactly "AUTO" is the automatic mode, anything else the given mode. In the
// given mode lines 2 to 7 are header fields 1 to 6; in the automatic mode line 2 is field 1, line
// 3 is overlaid with 12 random digits (field 2), lines 4 and 5 are fields 3 and 4, line 6 is read
// and not used, field 5 is the date as month/day/year cut to 8 and field 6 the date code.
constexpr int FieldCount = 6;
constexpr std::array<int, FieldCount> FieldWidth = {8, 12, 9, 4, 8, 7};
constexpr std::array<std::int64_t, FieldCount> FieldOffset = {0, 10, 54, 70, 74, 95};
constexpr int RandomDigits = 12;

// --- disc information file data/INFO.PCD ------------------------------------------------------
//
//   0..106                 the header template's bytes 0..106, with over them:
//   FieldOffset[i], width  header field i + 1, filled up with blanks
//   39 and 31              the image count n
//   102..105 + 6n          the entry template's bytes 0..3 + 6n
//   110 + 6(k - 1)         the format code of image k (the fifth byte of entry k)
//
// So the file is 106 + 6n bytes long, or 107 when n is 0 (byte 106 from the header template).
constexpr std::int64_t CountOffset = 39;
constexpr std::int64_t CountCopyOffset = 31;
constexpr std::int64_t EntryBlockOffset = 102;
constexpr std::int64_t FirstEntryOffset = 106;
constexpr std::int64_t CodeInEntry = 4;

inline std::int64_t info_length(int images) {
  return images == 0 ? HeaderTemplateSize : FirstEntryOffset + EntrySize * images;
}

// --- overview file data/OVERVIEW.PCD ---------------------------------------------------------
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

// Image numbers from this one on have no place in the overview file (a signed 32-bit offset).
constexpr std::int64_t FirstImageWithoutPlace = 58255;

// The name of image n's pack: IMG and the number with leading zeros to four digits.
inline std::string pack_name(std::int64_t image) {
  std::string digits = std::to_string(image);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return "IMG" + digits + ".PCD";
}

}  // namespace layout
