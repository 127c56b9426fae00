// SPDX-License-Identifier: MIT
// The floor of a vostrelk run: the same reads and writes, no console. It reads the header
// description and the format list, creates the disc information file, copies the header
// template's first 107 bytes, writes the six header fields and the two count bytes, copies the
// entry block from the entry template and writes each image's format code into its entry.
#include <cstdlib>
#include <string>
#include <vector>

#include "floor_io.h"
#include "support/layouts.h"

namespace {

// The layout of the disc information file, from the test support library.
constexpr std::size_t kHeaderTemplateSize = expected::kInfoHeaderSize;
constexpr int kFieldCount = 6;
constexpr auto kFieldWidth = expected::kFieldWidth;
constexpr auto kFieldOffset = expected::kFieldOffset;
constexpr std::size_t kEntryBufferSize = 700;

// The lines of a line file, read in one piece (the inputs are a few hundred bytes).
std::vector<std::string> read_lines(int fd, const char* name) {
  char text[4096];
  ssize_t got = read(fd, text, sizeof text);
  if (got < 0) floor_io::fail("read", name);
  std::vector<std::string> lines(1);
  for (ssize_t i = 0; i < got; ++i) {
    if (text[i] == '\r') continue;
    if (text[i] == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += text[i];
    }
  }
  return lines;
}

}  // namespace

int main() {
  install_signal_handlers();
  const char* description_name = "utils/HEADER.DAT";
  const char* format_name = "utils/FORMAT.DAT";
  const char* info_name = "data/INFO.PCD";
  int description = floor_io::open_file(description_name, O_RDONLY);
  int format_list = floor_io::open_file(format_name, O_RDONLY);
  int info = floor_io::open_file(info_name, O_RDWR | O_CREAT);
  floor_io::hold(info, info_name);
  if (ftruncate(info, 0) != 0) floor_io::fail("empty", info_name);

  const char* template_name = "utils/HEADER.ORG";
  unsigned char block[kEntryBufferSize];
  int header_template = floor_io::open_file(template_name, O_RDWR);
  floor_io::seek(header_template, 0, template_name);
  floor_io::read_block(header_template, block, kHeaderTemplateSize, template_name);
  floor_io::close_file(header_template, template_name);
  floor_io::seek(info, 0, info_name);
  floor_io::write_block(info, block, kHeaderTemplateSize, info_name);

  std::vector<std::string> fields = read_lines(description, description_name);
  fields.resize(kFieldCount + 1);
  floor_io::seek(info, kFieldOffset[0], info_name);
  for (int field = 0; field < kFieldCount; ++field) {
    std::string text = fields[static_cast<std::size_t>(field) + 1];
    text.resize(kFieldWidth[field], ' ');
    floor_io::write_block(info, text.data(), kFieldWidth[field], info_name);
    if (field + 1 < kFieldCount) floor_io::seek(info, kFieldOffset[field + 1], info_name);
  }

  std::vector<std::string> codes = read_lines(format_list, format_name);
  unsigned char count = static_cast<unsigned char>(std::atoi(codes[0].c_str()));
  floor_io::seek(info, expected::kCountOffset, info_name);
  floor_io::write_block(info, &count, 1, info_name);
  floor_io::seek(info, expected::kCountCopyOffset, info_name);
  floor_io::write_block(info, &count, 1, info_name);

  const char* entry_name = "utils/FILES116.ORG";
  std::size_t entry_size = expected::kEntryPrefixSize + expected::kEntrySize * count;
  int entry_template = floor_io::open_file(entry_name, O_RDWR);
  floor_io::read_block(entry_template, block, entry_size, entry_name);
  floor_io::close_file(entry_template, entry_name);
  floor_io::seek(info, expected::kEntryBlockOffset, info_name);
  floor_io::write_block(info, block, entry_size, info_name);
  for (int k = 1; k <= count && static_cast<std::size_t>(k) < codes.size(); ++k) {
    unsigned char code =
        static_cast<unsigned char>(std::atoi(codes[static_cast<std::size_t>(k)].c_str()));
    floor_io::seek(info, expected::kFirstCodeOffset + expected::kEntrySize * (k - 1), info_name);
    floor_io::write_block(info, &code, 1, info_name);
  }

  floor_io::close_file(description, description_name);
  floor_io::close_file(format_list, format_name);
  floor_io::close_file(info, info_name);
  return 0;
}
