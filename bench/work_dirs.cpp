// The working directories that the benchmarks run in.
#include "work_dirs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench_programs.h"
#include "spawn.h"

namespace fs = std::filesystem;

namespace {

void make_sample(const fs::path& dir, int packs) {
  command_output({{kMakeSample, dir.string(), "--packs", std::to_string(packs)}, {}, {}});
}

void write_text(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  if (!out) bench_fail("cannot write " + file.string());
}

// The scanner's own settings and format list for the packs of dir.
void scan(const fs::path& dir) {
  command_output({{kSulkaren}, dir, {}});
}

// Entries that are no image packs, in three kinds: 8.3 names with IMG and another extension,
// 8.3 names of another kind, and long names; all empty files.
void add_other_entries(const fs::path& data, int count) {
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
    int fd = open((data / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || close(fd) != 0) bench_fail("cannot create " + (data / name).string());
  }
}

}  // namespace

WorkDirs make_work_dirs(const fs::path& top) {
  std::error_code error;
  fs::remove_all(top, error);
  if (error) bench_fail("cannot remove " + top.string() + ": " + error.message());
  fs::create_directories(top);
  WorkDirs dirs;
  dirs.packs116 = top / "packs116";
  dirs.packs5000 = top / "packs5000";
  dirs.among100000 = top / "packs116-among-100000";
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
  add_other_entries(dirs.among100000 / "data", kOtherEntries);
  // The scanner's list holds 116 packs at most, so the settings of the large run are written
  // here: image path, start and stop image number.
  make_sample(dirs.packs5000, 5000);
  write_text(dirs.packs5000 / "utils" / "TRALMOK.INI",
             fs::absolute(dirs.packs5000 / "data").string() + "/\r\n1\r\n5000\r\n");
  return dirs;
}
