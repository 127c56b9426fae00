// SPDX-License-Identifier: MIT
// The working directories that the benchmarks run in.
#include "work_dirs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench_programs.h"
#include "spawn.h"

namespace fs = std::filesystem;

namespace {

// The directory goes to the generator as an argument, while scan passes it as the command's second
// field.
void make_sample(const fs::path& dir, int packs) {
  command_output({{kMakeSample, dir.string(), "--packs", std::to_string(packs)}, {}, {}, {}});
}

// Binary mode keeps the bytes as given, so the "\r\n" of the settings and the lone "\r" of the
// Enter key reach the file unchanged. The parent directory must exist already, since opening the
// stream creates none.
void write_text(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  if (!out) bench_fail("cannot write " + file.string());
}

// The settings of images 1 to stop in dir's data/: the scanner's list holds 116 packs at most.
void write_settings(const fs::path& dir, int stop) {
  // An absolute path holds wherever the reader is started. With stop 5000 the three lines are the
  // path of data/ with a closing slash, 1 and 5000.
  write_text(dir / "utils" / "TRALMOK.INI",
             fs::absolute(dir / "data").string() + "/\r\n1\r\n" + std::to_string(stop) + "\r\n");
}

// The scanner's own settings and format list for the packs of dir.
void scan(const fs::path& dir) {
  command_output({{kSulkaren}, dir, {}, {}});
}

// Entries that are no image packs, in three kinds: 8.3 names with IMG and another extension,
// 8.3 names of another kind, and long names; all empty files.
void add_other_entries(const fs::path& data, int count) {
  // The number i is part of each name, so no two collide: 0 gives IMG00000.JPG, 1 gives
  // NT000001.TXT, 2 gives "photo of image 000002.jpeg". Up to 99999 the first kind keeps its eight
  // characters before the dot.
  for (int i = 0; i < count; ++i) {
    char name[32];
    switch (i % 3) {
      case 0:
        std::snprintf(name, sizeof name, "IMG%05d.JPG", i);
        break;
      case 1:
        std::snprintf(name, sizeof name, "NT%06d.TXT", i);
        break;
      default:
        std::snprintf(name, sizeof name, "photo of image %06d.jpeg", i);
        break;
    }
    // Each file is closed at once, or a large count would run out of descriptors.
    int fd = open((data / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || close(fd) != 0) bench_fail("cannot create " + (data / name).string());
  }
}

// IMG0001.PCD becomes img0001.pcd, and so on.
void name_packs_in_lower_case(const fs::path& data) {
  // A renamed file may turn up again in the same iteration; its name is then already in lower case
  // and it is left alone.
  for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
    std::string name = entry.path().filename().string();
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower != name) fs::rename(entry.path(), data / lower);
  }
}

}  // namespace

WorkDirs make_work_dirs(const fs::path& top) {
  std::error_code error;
  // A top that does not exist yet is no error here.
  fs::remove_all(top, error);
  if (error) bench_fail("cannot remove " + top.string() + ": " + error.message());
  fs::create_directories(top);
  WorkDirs dirs;
  dirs.packs116 = top / "packs116";
  dirs.packs5000 = top / "packs5000";
  dirs.first5000 = top / "first-run-packs5000";
  dirs.among100000 = top / "packs116-among-100000";
  dirs.lower_among100000 = top / "lower-case-packs116-among-100000";
  dirs.idle_sulkaren = top / "idle-sulkaren";
  dirs.idle_vostrelk = top / "idle-vostrelk";
  dirs.idle_pindravo = top / "idle-pindravo";
  dirs.enter = top / "enter.key";
  dirs.esc = top / "esc.key";
  write_text(dirs.enter, "\r");
  write_text(dirs.esc, "\x1b");

  make_sample(dirs.packs116, 116);
  scan(dirs.packs116);
  for (const fs::path& idle : {dirs.idle_sulkaren, dirs.idle_vostrelk, dirs.idle_pindravo}) {
    make_sample(idle, 0);
    scan(idle);
  }
  make_sample(dirs.among100000, 116);
  // Added before the scan, so that the scanner meets the packs among them.
  add_other_entries(dirs.among100000 / "data", kOtherEntries);
  scan(dirs.among100000);
  make_sample(dirs.lower_among100000, 116);
  // Renamed before the other entries are added, so that only the generator's files change case.
  name_packs_in_lower_case(dirs.lower_among100000 / "data");
  add_other_entries(dirs.lower_among100000 / "data", kOtherEntries);
  scan(dirs.lower_among100000);
  make_sample(dirs.packs5000, 5000);
  write_settings(dirs.packs5000, 5000);
  make_sample(dirs.first5000, 0);
  // Links spare a second copy of 5000 packs, but both names share one content: a write to a pack
  // in place would show in both directories.
  for (const fs::directory_entry& pack : fs::directory_iterator(dirs.packs5000 / "data")) {
    fs::create_hard_link(pack.path(), dirs.first5000 / "data" / pack.path().filename());
  }
  write_settings(dirs.first5000, 5000);
  return dirs;
}
