// SPDX-License-Identifier: MIT
// The floor of a sulkaren run: the same reads and writes, no console. It creates the two output
// files, lists the working directory (for the data directory's spelling) and the data directory,
// opens each matching pack, positions, reads its format byte and closes it, then writes the
// format list and the settings file in 128-byte pieces, as the line files of the scanner do
// (nothing when there is no pack).
#include <dirent.h>
#include <strings.h>

#include <climits>
#include <cstring>
#include <string>

#include "floor_io.h"
#include "support/layouts.h"

namespace {

constexpr off_t kFormatByteOffset = expected::kFormatByteOffset;
constexpr int kTableSize = 116;
constexpr std::size_t kLineBuffer = 128;

// IMG, at most four more characters, the extension PCD, case ignored.
bool is_pack_name(const char* name) {
  std::size_t length = std::strlen(name);
  return length >= 7 && length <= 12 && strncasecmp(name, "IMG", 3) == 0 &&
         strcasecmp(name + length - 4, ".PCD") == 0 &&
         std::memchr(name, '.', length - 4) == nullptr;
}

void write_in_pieces(int fd, const std::string& text, const char* name) {
  for (std::size_t done = 0; done < text.size(); done += kLineBuffer) {
    std::size_t piece = std::min(kLineBuffer, text.size() - done);
    floor_io::write_block(fd, text.data() + done, piece, name);
  }
}

}  // namespace

int main() {
  install_signal_handlers();
  const char* format_name = "utils/FORMAT.DAT";
  const char* settings_name = "utils/TRALMOK.INI";
  int format_file = floor_io::open_file(format_name, O_WRONLY);
  floor_io::hold(format_file, format_name);
  if (ftruncate(format_file, 0) != 0) floor_io::fail("empty", format_name);
  int settings_file = floor_io::open_file(settings_name, O_WRONLY);
  floor_io::hold(settings_file, settings_name);
  if (ftruncate(settings_file, 0) != 0) floor_io::fail("empty", settings_name);

  // The scanner's search names its directory DATA\, which the working directory holds as data:
  // names are matched without regard to case, and only a listing finds that spelling.
  DIR* here = opendir(".");
  if (here == nullptr) floor_io::fail("list", ".");
  while (readdir(here) != nullptr) {
  }
  closedir(here);

  unsigned char table[kTableSize + 1] = {};
  int count = 0;
  DIR* dir = opendir("data");
  if (dir == nullptr) floor_io::fail("list", "data");
  while (dirent* entry = readdir(dir)) {
    if (!is_pack_name(entry->d_name)) continue;
    std::string name = std::string("data/") + entry->d_name;
    int pack = floor_io::open_file(name.c_str(), O_RDWR);
    floor_io::seek(pack, kFormatByteOffset, name.c_str());
    unsigned char byte = 0;
    floor_io::read_block(pack, &byte, 1, name.c_str());
    floor_io::close_file(pack, name.c_str());
    int image = std::atoi(std::string(entry->d_name + 3, 4).c_str());
    if (image >= 1 && image <= kTableSize) table[image] = static_cast<unsigned char>(byte % 68);
    ++count;
  }
  closedir(dir);

  // With no pack found the scanner leaves both files empty.
  if (count == 0) {
    floor_io::close_file(format_file, format_name);
    floor_io::close_file(settings_file, settings_name);
    return 0;
  }
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) floor_io::fail("find", "the working directory");
  std::string list = std::to_string(count) + "\r\n";
  for (int i = 1; i <= count && i <= kTableSize; ++i) list += std::to_string(table[i]) + "\r\n";
  std::string settings = std::string(cwd) + "/data/\r\n1\r\n" + std::to_string(count) + "\r\n";
  write_in_pieces(format_file, list, format_name);
  floor_io::close_file(format_file, format_name);
  write_in_pieces(settings_file, settings, settings_name);
  floor_io::close_file(settings_file, settings_name);
  return 0;
}
