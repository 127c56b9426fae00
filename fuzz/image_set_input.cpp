// SPDX-License-Identifier: MIT
// A working directory of an image set made from a fuzzer's bytes.
#include "image_set_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "sample_data.h"
#include "support/layouts.h"

namespace fs = std::filesystem;

namespace {

std::string sample_bytes(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  // Seed 1 gives 13, 20, 27 and so on, repeating after 251 bytes. Each template has its own seed,
  // so their contents differ.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((seed * 13 + i * 7) % 251);
  return bytes;
}

void put(const std::string& path, const std::string& bytes, bool read_only = false) {
  write_file(path, bytes);
  // The mode changes only after the bytes are written, since a read-only file could refuse the
  // write.
  if (read_only) chmod(path.c_str(), 0444);
}

std::string name_in(bool lower, const std::string& name) {
  if (!lower) return name;
  std::string out = name;
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

void make_packs(const std::string& data, ByteReader& in) {
  int count = in.byte() % 8;
  unsigned number = 0;
  for (int i = 0; i < count; ++i) {
    int form = in.byte() % 8;
    int length_choice = in.byte() % 5;
    unsigned char format_byte = in.byte();
    bool read_only = (in.byte() & 1) != 0;
    // Form 5 keeps the last number and form 2 skips one: forms 0, 2, 5 give the numbers 1, 3 and 3
    // again in lower case. A form 5 that comes first has number 0 and is named as 1.
    if (form != 5) ++number;
    if (form == 2) ++number;
    std::string name = sample::pack_name(number == 0 ? 1 : number);
    if (form == 1 || form == 5) name = name_in(true, name);
    // These three bytes follow the pack's four fixed bytes in the input; near its end there may be
    // fewer.
    if (form == 3) name = "IMG" + in.take(3) + ".PCD";
    if (form == 6) name = sample::pack_name(10000 + number);
    if (form == 7) name = "IMG" + std::to_string(number) + ".PCD";
    // Form 3 can bring in a slash or a null byte, which no file name can hold. The pack's bytes
    // are already taken, so the next pack still starts at its own fields.
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos) continue;
    std::string path = data + "/" + name;
    // The first entry of a name stays: form 1 followed by form 5 asks for the same lower-case name
    // twice.
    if (fs::exists(path)) continue;
    if (form == 4) {
      fs::create_directory(path);
      continue;
    }
    const std::size_t lengths[] = {expected::kPackSize, 3586, 3587, expected::kPackSize - 1,
                                   expected::kPackSize + 1};
    // The sample is asked for at most a whole pack; the one byte more of choice 4 is the 'x' added
    // below.
    std::string bytes = expected::sample_pack(number, lengths[length_choice] > expected::kPackSize
                                                          ? expected::kPackSize
                                                          : lengths[length_choice]);
    if (lengths[length_choice] > bytes.size()) bytes += 'x';
    // The format byte sits at offset 3586, so a pack of 3586 bytes ends just before it and one of
    // 3587 ends with it.
    if (bytes.size() > 3586) bytes[3586] = static_cast<char>(format_byte);
    put(path, bytes, read_only);
  }
}

void make_outputs(const std::string& dir, ByteReader& in) {
  int which = in.byte();
  bool read_only = (which & 16) != 0;
  if ((which & 1) != 0) put(dir + "/utils/FORMAT.DAT", in.take(in.byte()), read_only);
  if ((which & 2) != 0) put(dir + "/utils/TRALMOK.INI", in.take(in.byte()), read_only);
  if ((which & 4) != 0) {
    std::string info = expected::sample_info(3);
    // Gives 106 to 361 bytes, filled with zeros where the sample is shorter.
    info.resize(106 + in.byte(), '\0');
    for (int n = in.byte() % 16; n > 0; --n) {
      std::size_t at = in.byte();
      char value = static_cast<char>(in.byte());
      // A pair whose offset lies past the end changes nothing, but its two bytes are still used
      // up.
      if (at < info.size()) info[at] = value;
    }
    put(dir + "/data/INFO.PCD", info);
  }
  if ((which & 8) != 0) {
    int choice = in.byte();
    std::string header = sample_bytes(expected::kOverviewHeaderSize, 4);
    header[expected::kOverviewCountOffset] = static_cast<char>(in.byte());
    std::string path = dir + "/data/OVERVIEW.PCD";
    std::int64_t length = 0;
    if (choice == 0) {
      header.clear();
    } else if (choice == 1) {
      header.resize(5000);
    } else if (choice <= 9) {
      length = static_cast<std::int64_t>(expected::block_offset(choice - 1)) + 36480;
    } else if (choice == 10) {
      length = static_cast<std::int64_t>(expected::block_offset(3)) + 36864;
    } else if (choice == 11) {
      // 10 GiB does not fit in 32 bits, so the shift is done on a 64-bit value.
      length = std::int64_t{10} << 30;
    } else if (choice == 12) {
      length = std::int64_t{1} << 40;
    } else if (choice == 13) {
      // Comes to 2147486080, just above 2^31, so this too needs 64 bits.
      length = 10624 + std::int64_t{36864} * 58254;
    } else {
      length = static_cast<std::int64_t>(in.word()) * 16;
    }
    put(path, header);
    // Only ever lengthens the file, and the added part is a hole, which is how a 1 TiB file takes
    // almost no disc space. A chosen length below the header's leaves the header whole.
    if (length > static_cast<std::int64_t>(header.size())) fs::resize_file(path, length);
  }
}

}  // namespace

void make_image_set(const std::string& dir, ByteReader& in, bool outputs) {
  fresh_dir(dir);
  int present = in.byte();
  bool lower = (present & 64) != 0;
  // From 99 to 354 bytes: b = 8 gives exactly 107, smaller values cut the template short.
  std::size_t header_size = 107 + in.byte() - 8;
  std::size_t entry_choice = in.byte();
  // After the subtraction below, choice 1 gives 9 bytes and choice 129 gives 10, which is 4 + 6 *
  // 1: the top bit decides between one byte short and exact.
  std::size_t entry_size = 4 + 6 * (entry_choice % 128) + entry_choice / 128;
  entry_size = entry_size > 0 ? entry_size - 1 : 0;
  std::size_t overview_size = 10624 + in.byte() - 8;
  // All sizes and the description are read before any presence bit is tested, so switching a
  // template on or off does not shift the bytes that follow.
  std::string description = in.take(in.byte() % 128);
  std::string utils = dir + "/utils";
  std::string data = dir + "/data";
  if ((present & 1) != 0) {
    fs::create_directory(utils);
    if ((present & 4) != 0)
      put(utils + "/" + name_in(lower, "HEADER.ORG"), sample_bytes(header_size, 1));
    if ((present & 8) != 0) {
      put(utils + "/" + name_in(lower, "FILES116.ORG"), sample_bytes(entry_size, 2));
    }
    if ((present & 16) != 0) {
      put(utils + "/" + name_in(lower, "HDR.DAT"), sample_bytes(overview_size, 3),
          (present & 128) != 0);
    }
    if ((present & 32) != 0) put(utils + "/HEADER.DAT", description);
  }
  if ((present & 2) != 0) {
    fs::create_directory(data);
    make_packs(data, in);
  }
  // The outputs go into both folders, so both must exist.
  if (outputs && (present & 3) == 3) make_outputs(dir, in);
}

std::string image_set_snapshot(const std::string& dir) {
  std::vector<fs::path> entries;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) entries.push_back(entry.path());
  // Directory iteration has no fixed order; sorting makes snapshots of an unchanged tree equal as
  // strings.
  std::sort(entries.begin(), entries.end());
  std::string all;
  for (const fs::path& path : entries) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) continue;
    // The modification time, to the nanosecond, also shows a file rewritten with the same bytes.
    all += path.string() + " " + std::to_string(st.st_mode) + " " + std::to_string(st.st_size) +
           " " + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) +
           "\n";
    if (!S_ISREG(st.st_mode)) continue;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    // The data of a sparse file run by run: its holes are not read.
    for (off_t at = 0; (at = lseek(fd, at, SEEK_DATA)) >= 0;) {
      // The end of the file counts as a hole, so the last run ends there; the next search for data
      // then fails and ends the loop.
      off_t hole = lseek(fd, at, SEEK_HOLE);
      std::string run(static_cast<std::size_t>(hole - at), '\0');
      ssize_t got = pread(fd, run.data(), run.size(), at);
      // The offset keeps equal bytes at different places apart.
      all += "@" + std::to_string(at) + ":" + run.substr(0, got < 0 ? 0 : got) + "\n";
      at = hole;
    }
    close(fd);
  }
  return all;
}
