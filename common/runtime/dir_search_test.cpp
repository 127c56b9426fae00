// SPDX-License-Identifier: MIT
// The directory search: DOS wildcards and the attribute mask over a directory's entries, in its
// own order.
#include "runtime/dir_search.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "runtime/error_numbers.h"
#include "runtime/working_dir_test.h"

namespace {

namespace fs = std::filesystem;

// The patterns in these tests are relative, so they reach the files only while dir_ is the working
// directory.
class DirSearchTest : public WorkingDirTest {};

// The names a search gives, first to last.
std::vector<std::string> search_all(const std::string& pattern, int attributes, int& first) {
  std::vector<std::string> names;
  DirSearch search;
  first = find_first(pattern, attributes, search);
  // Each name is copied out before find_next overwrites search.name; a search that fails at once
  // gives no names.
  for (int result = first; result == 0; result = find_next(search)) names.push_back(search.name);
  EXPECT_EQ(find_next(search), kNoMoreFiles);  // an ended search stays ended
  return names;
}

TEST_F(DirSearchTest, DirectorySearch) {
  write_file(dir_ / "data" / "IMG0001.PCD", "1");
  write_file(dir_ / "data" / "img0002.pcd", "2");
  // A directory passes only when the mask has kAttrDirectory: 63 holds the 0x10 bit, 0 does not.
  fs::create_directory(dir_ / "data" / "IMG0003.PCD");
  write_file(dir_ / "elsewhere" / "real.bin", "4");
  fs::create_symlink("../elsewhere/real.bin", dir_ / "data" / "Img0004.pcd");
  fs::create_symlink("../elsewhere/missing.bin", dir_ / "data" / "IMG0005.PCD");  // dangling
  write_file(dir_ / "data" / "IMG00006.PCD", "6");
  // Fifteen characters and two dots are not the 8.3 form, so no pattern matches.
  write_file(dir_ / "data" / "IMG0007.PCD.BAK", "7");
  // Judged by what it leads to, this link needs the directory bit too.
  fs::create_directory_symlink("../elsewhere", dir_ / "data" / "IMG0008.PCD");
  // Neither a regular file nor a directory, a FIFO is left out whatever the mask.
  ASSERT_EQ(mkfifo((dir_ / "data" / "IMG0009.PCD").c_str(), 0644), 0);
  write_file(dir_ / "data" / "README.TXT", "");

  // The directory's own order, as readdir gives it.
  auto in_directory_order = [&](const std::set<std::string>& wanted) {
    // The order is the file system's own, so the expected names are read back from the directory
    // once all its entries are made.
    std::vector<std::string> names;
    DIR* d = opendir((dir_ / "data").c_str());
    while (dirent* e = readdir(d)) {
      std::string upper = e->d_name;
      // toupper is undefined for a negative char other than EOF, hence the unsigned cast.
      for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      if (wanted.count(upper) != 0) names.push_back(upper);
    }
    closedir(d);
    return names;
  };
  const std::vector<std::string> everything = in_directory_order(
      {"IMG0001.PCD", "IMG0002.PCD", "IMG0003.PCD", "IMG0004.PCD", "IMG0008.PCD"});
  const std::vector<std::string> files_only =
      in_directory_order({"IMG0001.PCD", "IMG0002.PCD", "IMG0004.PCD"});

  struct Case {
    const char* pattern;
    int attributes;
    int first;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"DATA\\IMG????.PCD", 63, 0, everything},
      {"data/img????.pcd", 63, 0, everything},
      {"DATA\\IMG????.PCD", 0, 0, files_only},
      {"DATA\\README.*", 63, 0, {"README.TXT"}},
      {"DATA\\X*.PCD", 63, 18, {}},
      {"NODIR\\IMG????.PCD", 63, kPathNotFound, {}},
      {"DATA\\IMG0001.PCD\\*.*", 63, kPathNotFound, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    int first = -1;
    // This call sets first, so it must come before the check of first.
    EXPECT_EQ(search_all(c.pattern, c.attributes, first), c.names);
    EXPECT_EQ(first, c.first);
  }
}

TEST_F(DirSearchTest, SearchInTheWorkingDirectory) {
  write_file(dir_ / "a.txt", "");
  int first = -1;
  // Without a separator the pattern has no directory part, and the search opens "." instead.
  EXPECT_EQ(search_all("*.TXT", 63, first), std::vector<std::string>{"A.TXT"});
  EXPECT_EQ(first, 0);
}

}  // namespace
