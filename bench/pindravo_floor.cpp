// SPDX-License-Identifier: MIT
// The floor of an Enter run of pindravo: the same reads and writes, no console. It opens the
// overview file, or lists data/ and makes it when there is none, reads the settings file, empties
// an overview file that was there, copies the header template with its image count byte, then for
// each image opens the pack, positions, reads the thumbnail block, positions the overview file,
// writes the block and closes the pack.
//
//   pindravo_floor [--empty-new | --esc]
//
// --empty-new empties the overview file also when the floor has just made it, as pindravo did
// before it left a file that it has made as it is. --esc is the floor of an Esc run: it opens the
// overview file (or makes it) and reads the settings file, then reads the key from standard
// input, and ends.
#include <dirent.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "floor_io.h"
#include "support/layouts.h"

namespace {

// The layout of the overview file, from the test support library.
constexpr std::size_t kHeaderSize = expected::kOverviewHeaderSize;
constexpr std::size_t kBlockSize = expected::kBlockSize;
constexpr std::size_t kLastBlockSize = expected::kLastBlockSize;
constexpr off_t kPackBlockOffset = expected::kPackBlockOffset;
constexpr off_t kCountByteOffset = expected::kOverviewCountOffset;

unsigned char buffer[kBlockSize];

// The three lines of the settings file: image path, start and stop image number.
void read_settings(std::string& path, unsigned& start, unsigned& stop) {
  const char* name = "utils/TRALMOK.INI";
  char text[1024];
  int fd = floor_io::open_file(name, O_RDONLY);
  ssize_t got = read(fd, text, sizeof text);
  if (got < 0) floor_io::fail("read", name);
  floor_io::close_file(fd, name);
  std::string lines[3];
  int line = 0;
  for (ssize_t i = 0; i < got && line < 3; ++i) {
    if (text[i] == '\r') continue;
    if (text[i] == '\n') {
      ++line;
    } else {
      lines[line] += text[i];
    }
  }
  path = lines[0];
  start = static_cast<unsigned>(std::atoi(lines[1].c_str()));
  stop = static_cast<unsigned>(std::atoi(lines[2].c_str()));
}

}  // namespace

int main(int argc, char** argv) {
  install_signal_handlers();
  bool empty_new = argc > 1 && std::strcmp(argv[1], "--empty-new") == 0;
  bool esc = argc > 1 && std::strcmp(argv[1], "--esc") == 0;
  const char* overview_name = "data/OVERVIEW.PCD";
  bool made = false;
  int overview = open(overview_name, O_RDWR | O_CLOEXEC);
  struct stat st;
  if (overview >= 0 && floor_io::may_override_bits() && fstat(overview, &st) != 0) {
    floor_io::fail("look at", overview_name);
  }
  if (overview < 0 && errno == ENOENT) {
    // Names are matched without regard to case: only a listing of data/ tells that the file is
    // not there under another spelling.
    DIR* data = opendir("data");
    if (data == nullptr) floor_io::fail("list", "data");
    while (readdir(data) != nullptr) {
    }
    closedir(data);
    overview = floor_io::open_file(overview_name, O_RDWR | O_CREAT | O_EXCL);
    made = true;
  }
  if (overview < 0) floor_io::fail("open", overview_name);
  std::string path;
  unsigned start = 0, stop = 0;
  read_settings(path, start, stop);
  if (esc) {
    char key = 0;
    if (read(STDIN_FILENO, &key, 1) != 1) floor_io::fail("read", "the key");
    return 0;
  }
  floor_io::hold(overview, overview_name);
  if ((!made || empty_new) && ftruncate(overview, 0) != 0) floor_io::fail("empty", overview_name);

  const char* header_name = "utils/HDR.DAT";
  int header = floor_io::open_file(header_name, O_RDWR);
  floor_io::read_block(header, buffer, kHeaderSize, header_name);
  floor_io::write_block(overview, buffer, kHeaderSize, overview_name);
  floor_io::seek(overview, kCountByteOffset, overview_name);
  unsigned char count = static_cast<unsigned char>(stop - start + 1);
  floor_io::write_block(overview, &count, 1, overview_name);
  floor_io::close_file(header, header_name);

  for (unsigned image = start;; ++image) {
    char name[1024];
    std::snprintf(name, sizeof name, "%sIMG%04u.PCD", path.c_str(), image);
    int pack = floor_io::open_file(name, O_RDWR);
    floor_io::seek(pack, kPackBlockOffset, name);
    floor_io::read_block(pack, buffer, kBlockSize, name);
    off_t position = static_cast<off_t>(image - 1) * static_cast<off_t>(kBlockSize) +
                     static_cast<off_t>(kHeaderSize);
    floor_io::seek(overview, position, overview_name);
    floor_io::write_block(overview, buffer, image == stop ? kLastBlockSize : kBlockSize,
                          overview_name);
    floor_io::close_file(pack, name);
    if (image >= stop) break;
  }
  floor_io::close_file(overview, overview_name);
  return 0;
}
