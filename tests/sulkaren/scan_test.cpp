// SPDX-License-Identifier: MIT
// Whole-program runs of sulkaren in temporary working directories, on the stream console.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/error_stop.h"
#include "support/files.h"
#include "support/layouts.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kScreenWidth = 80;

// An image pack of `size` bytes whose format byte is `byte`; the bytes around it differ from it.
std::string pack_bytes(unsigned char byte, std::size_t size = 4000) {
  std::string bytes = pattern_bytes(size, 3);
  if (size > expected::kFormatByteOffset)
    bytes[expected::kFormatByteOffset] = static_cast<char>(byte);
  return bytes;
}

// "IMG0007.PCD"
std::string pack_name(int image) {
  char name[24];
  std::snprintf(name, sizeof name, "IMG%04d.PCD", image);
  return name;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The console rows that a text takes from column 1: 80 to a row, and a line end right after the
// 80th character leaves an empty row.
std::vector<std::string> rows_of(const std::string& text) {
  std::vector<std::string> rows;
  std::size_t at = 0;
  do {
    rows.push_back(text.substr(at, kScreenWidth));
    at += kScreenWidth;
  } while (at < text.size());
  if (text.size() % kScreenWidth == 0 && !text.empty()) rows.push_back("");
  return rows;
}

void append(std::vector<std::string>& rows, const std::vector<std::string>& more) {
  rows.insert(rows.end(), more.begin(), more.end());
}

// "Runtime error NNN at XXXX:YYYY." and a second line that says what failed.
void expect_error_stop(const RunResult& result, int number, const std::string& named) {
  ASSERT_TRUE(ends_in_error_stop(result, number));
  std::vector<std::string> lines = split_lines(result.err);
  EXPECT_NE(lines[1].find(named), std::string::npos) << lines[1];
}

class SulkarenRun : public ::testing::Test {
 protected:
  TempDir work;
  std::string data = "data";         // the data directory's name on disc
  std::map<std::string, int> codes;  // expected code of each pack line, by upper-case name

  void SetUp() override { fs::create_directory(work / "utils"); }

  void add_pack(const std::string& name, unsigned char byte) {
    write_file(work / data / name, pack_bytes(byte));
    codes[upper(name)] = byte % 68;
  }

  RunResult run(const RunOptions& options = {}) {
    return run_program_in(SULKAREN, work.path(), options);
  }

  std::string image_path() { return fs::canonical(work / data).string() + "/"; }

  // The data directory's entries in the order the directory gives them, upper case.
  std::vector<std::string> directory_order() {
    std::vector<std::string> names;
    DIR* dir = opendir((work / data).c_str());
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(upper(name));
    }
    closedir(dir);
    return names;
  }

  // "Open files ....Ok !" and the lines of the packs, in directory order, up to (without) stop.
  std::vector<std::string> rows_before(const std::string& stop = "") {
    std::vector<std::string> rows = {"Open files ....Ok !"};
    for (const std::string& name : directory_order()) {
      if (name == stop) break;
      rows.push_back(name + "   " + std::to_string(codes.at(name)));
    }
    return rows;
  }

  // All rows of a run that read every pack; list holds the codes of the image numbers 1 to the
  // pack count.
  std::vector<std::string> full_run_rows(const std::vector<int>& list) {
    std::vector<std::string> rows = rows_before();
    std::string t = std::to_string(list.size());
    append(rows, {"", "Gesamtfiles : " + t, ""});
    std::string list_line;
    for (int code : list) list_line += std::to_string(code) + ",";
    append(rows, rows_of(list_line));
    append(rows, rows_of(image_path()));
    append(rows, {"1", t, "Closing all files !"});
    return rows;
  }

  std::string format_list() { return read_file(work / "utils/FORMAT.DAT"); }
  std::string settings() { return read_file(work / "utils/TRALMOK.INI"); }

  void expect_both_files_empty() {
    EXPECT_TRUE(fs::exists(work / "utils/FORMAT.DAT"));
    EXPECT_TRUE(fs::exists(work / "utils/TRALMOK.INI"));
    EXPECT_EQ(format_list(), "");
    EXPECT_EQ(settings(), "");
  }
};

// Scans that read every pack: the pack lines follow the directory, the list the image numbers 1
// to the count (not the numbers found), each code the byte at offset 3586 modulo 68; the format
// list holds the count and the list, the settings file the data directory, 1 and the count.
TEST_F(SulkarenRun, ScansListEveryPackAndWriteBothFiles) {
  struct Pack {
    std::string name;
    int byte;
    std::size_t size = 4000;
  };
  struct Case {
    const char* what;
    std::vector<Pack> packs;
    std::vector<int> list;  // the codes of images 1 to the count
  };
  std::vector<Pack> twelve_backwards;
  std::vector<int> twelve_list(12);
  for (int n = 12; n >= 1; --n) {
    twelve_backwards.push_back({pack_name(n), n * 21});
    twelve_list[n - 1] = n * 21 % 68;
  }
  const Case cases[] = {
      {"three packs", {{"IMG0001.PCD", 8}, {"IMG0002.PCD", 76}, {"IMG0003.PCD", 9}}, {8, 8, 9}},
      {"twelve packs made from the last", twelve_backwards, twelve_list},
      {"images 2 and 5 are images 1 and 2 of the list",
       {{"IMG0002.PCD", 5}, {"IMG0005.PCD", 7}},
       {0, 5}},
      // The last pack has 3587 bytes: its last byte is the format byte.
      {"format bytes around multiples of 68",
       {{pack_name(1), 0},
        {pack_name(2), 67},
        {pack_name(3), 68},
        {pack_name(4), 76},
        {pack_name(5), 136},
        {pack_name(6), 255},
        {pack_name(7), 200, expected::kFormatByteOffset + 1}},
       {0, 67, 0, 8, 0, 51, 64}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(work / data);
    codes.clear();
    for (const Pack& pack : c.packs) {
      write_file(work / data / pack.name,
                 pack_bytes(static_cast<unsigned char>(pack.byte), pack.size));
      codes[upper(pack.name)] = pack.byte % 68;
    }
    RunResult result = run();
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(split_lines(result.out), full_run_rows(c.list)) << result.out;
    std::vector<std::string> lines = {std::to_string(c.list.size())};
    for (int code : c.list) lines.push_back(std::to_string(code));
    EXPECT_EQ(format_list(), crlf_lines(lines));
    EXPECT_EQ(settings(), crlf_lines({image_path(), "1", std::to_string(c.list.size())}));
  }
}

TEST_F(SulkarenRun, NoPacksEmptiesBothFilesAndEndsNormally) {
  struct Case {
    const char* what;
    std::vector<std::string> data_entries;  // empty names: no data directory at all
    bool data_directory;
  };
  const Case cases[] = {
      {"no data directory", {}, false},
      {"empty data directory", {}, true},
      {"only names that do not match",
       {"IMG00001.PCD", "IMG0001.PC", "XIMG001.PCD", "IMG0001.PCD.OLD"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir / "utils/FORMAT.DAT", "3\r\n8\r\n8\r\n9\r\n");
    write_file(dir / "utils/TRALMOK.INI", "/old/data/\r\n1\r\n3\r\n");
    if (c.data_directory) fs::create_directory(dir / "data");
    for (const std::string& name : c.data_entries) write_file(dir / "data" / name, pack_bytes(8));
    RunResult result = run_program_in(SULKAREN, dir.path());
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "Open files ....Ok !\nNo files found !!!\nClosing all files !\n");
    EXPECT_TRUE(fs::exists(dir / "utils/FORMAT.DAT"));
    EXPECT_EQ(read_file(dir / "utils/FORMAT.DAT"), "");
    EXPECT_EQ(read_file(dir / "utils/TRALMOK.INI"), "");
  }
}

// A pack that cannot be read stops the run when its turn comes; the packs before it are listed.
TEST_F(SulkarenRun, UnreadablePackStopsTheRunWithBothFilesEmpty) {
  struct Case {
    const char* what;
    int number;
    void (*make)(const fs::path& pack);
  };
  const Case cases[] = {
      {"read-only pack", 5,
       [](const fs::path& pack) {
         write_file(pack, pack_bytes(8));
         chmod(pack.c_str(), 0444);
       }},
      {"subdirectory", 5, [](const fs::path& pack) { fs::create_directories(pack); }},
      {"pack of 3586 bytes", 100,
       [](const fs::path& pack) { write_file(pack, pack_bytes(8, expected::kFormatByteOffset)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(work / data);
    codes.clear();
    add_pack("IMG0001.PCD", 8);
    add_pack("IMG0003.PCD", 9);
    add_pack("IMG0004.PCD", 10);
    c.make(work / data / "IMG0002.PCD");
    RunResult result = run();
    expect_error_stop(result, c.number, "IMG0002.PCD");
    EXPECT_EQ(split_lines(result.out), rows_before("IMG0002.PCD")) << result.out;
    expect_both_files_empty();
    if (c.number == 100) {
      EXPECT_EQ(split_lines(result.err)[1],
                "could not read data\\IMG0002.PCD: wanted 1 byte, the file held 0");
    }
  }
}

TEST_F(SulkarenRun, MissingUtilsDirectoryStopsAtOpenFiles) {
  fs::remove(work / "utils");
  add_pack("IMG0001.PCD", 8);
  RunResult result = run();
  expect_error_stop(result, 3, "FORMAT.DAT");
  EXPECT_EQ(result.out, "Open files ....\n");
  EXPECT_FALSE(fs::exists(work / "utils"));
}

// 116 packs fill the table; a list longer than a row goes on over the next console rows.
TEST_F(SulkarenRun, HundredSixteenPacksFillTheTable) {
  std::vector<int> list;
  for (int n = 1; n <= 116; ++n) {
    add_pack(pack_name(n), static_cast<unsigned char>(n + 40));
    list.push_back((n + 40) % 68);
  }
  RunResult result = run();
  EXPECT_EQ(result.exit_code, 0);
  std::vector<std::string> rows = split_lines(result.out);
  EXPECT_EQ(rows, full_run_rows(list)) << result.out;
  EXPECT_NE(std::find(rows.begin(), rows.end(), "Gesamtfiles : 116"), rows.end());
  std::vector<std::string> lines = {"116"};
  for (int code : list) lines.push_back(std::to_string(code));
  EXPECT_EQ(format_list(), crlf_lines(lines));
  EXPECT_EQ(split_lines(format_list()).size(), 117u);
  EXPECT_EQ(settings(), crlf_lines({image_path(), "1", "116"}));
}

TEST_F(SulkarenRun, HundredSeventeenPacksStopWithError201) {
  for (int n = 1; n <= 117; ++n) {
    add_pack(pack_name(n), static_cast<unsigned char>(n));
  }
  RunResult result = run();
  expect_error_stop(result, 201, "more than 116 image packs");
  std::vector<std::string> rows = split_lines(result.out);
  EXPECT_EQ(rows.size(), 118u);
  EXPECT_EQ(rows, rows_before()) << result.out;
  expect_both_files_empty();
}

// Image numbers outside 1..116 are listed with their code and counted, and stored nowhere; 300
// is held in 8 bits as 44.
TEST_F(SulkarenRun, ImageNumbersOutOfRangeAreListedAndCounted) {
  std::vector<int> list;
  for (int n = 1; n <= 43; ++n) {
    add_pack(pack_name(n), static_cast<unsigned char>(n));
    list.push_back(n);
  }
  add_pack("IMG0300.PCD", 50);
  add_pack("IMG0000.PCD", 20);
  add_pack("IMG12.PCD", 30);
  add_pack("IMG0117.PCD", 40);
  list.insert(list.end(), {50, 0, 0, 0});  // images 44 (from IMG0300) to 47
  RunResult result = run();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(split_lines(result.out), full_run_rows(list)) << result.out;
  std::vector<std::string> lines = {"47"};
  for (int code : list) lines.push_back(std::to_string(code));
  EXPECT_EQ(format_list(), crlf_lines(lines));
}

// Names on disc in any case are found; a pack is listed by its upper-case name, the path keeps
// the data directory's own spelling, and an existing file in another case is the one emptied.
TEST_F(SulkarenRun, NamesAreMatchedWithoutRegardToCase) {
  data = "Data";
  write_file(work / "utils/tralmok.ini", "old\r\n");
  write_file(work / data / "img0001.pcd", pack_bytes(76));
  codes["IMG0001.PCD"] = 8;
  RunResult result = run();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(split_lines(result.out), full_run_rows({8})) << result.out;
  EXPECT_EQ(image_path().substr(image_path().size() - 6), "/Data/");
  EXPECT_EQ(format_list(), "1\r\n8\r\n");
  EXPECT_EQ(read_file(work / "utils/tralmok.ini"), crlf_lines({image_path(), "1", "1"}));
  EXPECT_FALSE(fs::exists(work / "utils/TRALMOK.INI"));
}

// A full disc: the format list's buffer is written at its close and cut short by the limit.
TEST_F(SulkarenRun, FullDiscIsShortWrite101) {
  add_pack("IMG0001.PCD", 8);
  add_pack("IMG0002.PCD", 76);
  add_pack("IMG0003.PCD", 9);
  RunOptions options;
  options.file_size_limit = 5;
  RunResult result = run(options);
  expect_error_stop(result, 101, "FORMAT.DAT");
  std::vector<std::string> rows = full_run_rows({8, 8, 9});
  rows.pop_back();  // no "Closing all files !"
  EXPECT_EQ(split_lines(result.out), rows) << result.out;
  EXPECT_EQ(format_list(), std::string("3\r\n8\r\n8\r\n9\r\n").substr(0, 5));
  EXPECT_EQ(settings(), "");
}

}  // namespace
