// SPDX-License-Identifier: MIT
// What the programs' files and screens hold by their documented layouts, written once for the
// tests, the fuzz targets and the benchmarks, and worked out from the layouts alone (never from
// the programs' code): the disc information file, the overview file, the settings screen and
// the disc-info builder's transcript.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace expected {

// --- image packs data/IMGnnnn.PCD -----------------------------------------------------------
//
//   offset 3586        the format byte; the image's format code is it mod 68
//   offsets 8576 on    the thumbnail block that the overview file takes
constexpr std::size_t kPackSize = 45440;
constexpr std::size_t kFormatByteOffset = 3586;
constexpr unsigned kFormatDivisor = 68;

// --- the disc information file data/INFO.PCD (n images, k = 1..n) ---------------------------
//
//   0 to 106              the header template's bytes 0 to 106, with over them:
//   kFieldOffset[i]       header field i + 1, kFieldWidth[i] bytes, filled up with blanks
//   39 and 31             the image count n
//   102 to 105 + 6n       the entry template's bytes 0 to 3 + 6n
//   110 + 6(k - 1)        the format code of image k (the fifth byte of entry k)
constexpr std::size_t kInfoHeaderSize = 107;
constexpr std::array<std::size_t, 6> kFieldOffset = {0, 10, 54, 70, 74, 95};
constexpr std::array<std::size_t, 6> kFieldWidth = {8, 12, 9, 4, 8, 7};
constexpr std::size_t kCountOffset = 39;
constexpr std::size_t kCountCopyOffset = 31;
constexpr std::size_t kEntryBlockOffset = 102;
constexpr std::size_t kEntryPrefixSize = 4;
constexpr std::size_t kEntrySize = 6;
constexpr std::size_t kFirstCodeOffset = 110;

using Fields = std::array<std::string, 6>;

// The header template's bytes 0 to 106 with the six field texts over it, each cut or filled up
// with blanks to its width: what data/INFO.PCD holds before the format list is read.
std::string info_header(std::string_view header_template, const Fields& fields);

// Lays the image count n at 39 and 31 and the entry template's first 4 + 6n bytes at 102 into
// info, which grows as far as that reaches.
void put_info_entries(std::string& info, std::uint8_t n, std::string_view entry_template);

// The format code of image k (from 1) in the fifth byte of its entry.
void put_info_code(std::string& info, std::size_t k, std::uint8_t code);

// The whole file: the header with its fields, the count n, the entry block, and codes[k - 1]
// for each image k that the run handled.
std::string info_file(std::string_view header_template, const Fields& fields, std::uint8_t n,
                      std::string_view entry_template, const std::vector<int>& codes);

// --- the overview file data/OVERVIEW.PCD ------------------------------------------------------
//
//   0 to 10623                        the header template's bytes 0 to 10623, with
//   11                                the image count: stop - start + 1 in 16 bits, kept in 8
//   10624 + (n - 1) * 36864           the block of image n: its pack's bytes from 8576 on,
//                                     36864 of them, 36480 for the stop image
// A gap before a block reads as zero bytes.
constexpr std::size_t kOverviewHeaderSize = 10624;
constexpr std::size_t kOverviewCountOffset = 11;
constexpr std::size_t kBlockSize = 36864;
constexpr std::size_t kLastBlockSize = 36480;
constexpr std::size_t kPackBlockOffset = 8576;

// The offset of image n's block.
std::size_t block_offset(unsigned n);

// The header template's first 10624 bytes with the count byte of the range start to stop.
std::string overview_header(std::string_view header_template, unsigned start, unsigned stop);

// Lays image n's block, taken from its pack's bytes, into the file (which grows as far as that
// reaches, a gap with zero bytes); the stop image's block is the short one.
void put_overview_block(std::string& file, unsigned n, unsigned stop, std::string_view pack);

// The file after an Enter run over the range: start to stop, or start alone when start is above
// stop; pack(n) gives the bytes of image n's pack.
std::string overview_file(std::string_view header_template, unsigned start, unsigned stop,
                          const std::function<std::string(unsigned)>& pack);

// --- screens and transcripts --------------------------------------------------------------

// The overview builder's settings screen, rows 1 to 15 with trailing blanks cut, as the stream
// writes them and a terminal shows them.
std::vector<std::string> settings_rows(const std::string& start, const std::string& stop,
                                       const std::string& path);

// The overview builder's rows of an Enter run of images 1 to count from path, from the header's
// copy to the closing line: each image's line gives the offset of its block.
std::vector<std::string> transfer_rows(unsigned count, const std::string& path);

// The disc-info builder's console lines, as the stream writes them, of a run that reaches its
// end: the six field texts as shown (cut to their widths; the stream cuts trailing blanks) and
// the rows of the format list's progress line ({"1,2,3,"}; a long one fills several rows).
std::vector<std::string> vostrelk_transcript(const Fields& shown,
                                             const std::vector<std::string>& progress_rows);

// Six field texts of full width, of letters and digits, for a header description of the given
// mode.
Fields example_fields();

// --- a sample working directory of make_sample (tools/sample_data.h) -------------------------

// Its header description's given fields.
Fields sample_fields();

// The format code of sample pack n: its byte at offset 3586, modulo 68.
int sample_code(unsigned n);

// Sample pack n, cut to its first size bytes.
std::string sample_pack(unsigned n, std::size_t size = kPackSize);

// data/INFO.PCD that sulkaren and then vostrelk write in a sample directory of count packs made
// in the given mode.
std::string sample_info(unsigned count);

// data/OVERVIEW.PCD that sulkaren and then an Enter run of pindravo write in a sample directory
// of count packs: images 1 to count.
std::string sample_overview(unsigned count);

}  // namespace expected
