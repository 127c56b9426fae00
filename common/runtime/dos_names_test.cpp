// File names on the host: DOS wildcards and the 8.3 form, case-insensitive resolution, the
// directory search, full paths and directory parts.
#include "runtime/dos_names.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "runtime/file_open.h"
#include "runtime/working_dir_test.h"

namespace {

namespace fs = std::filesystem;

TEST(DosNames, WildcardMatch) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"IMG????.PCD", "IMG0001.PCD", true},
      {"IMG????.PCD", "IMG12.PCD", true},  // '?' stands for nothing at the end of its part
      {"IMG????.PCD", "IMG.PCD", true},
      {"IMG????.PCD", "IMG00001.PCD", false},
      {"IMG????.PCD", "img0001.pcd", true},
      {"IMG????.PCD", "IMG0001.PCDX", false},
      {"IMG????.PCD", "A.B.PCD", false},
      {"IMG????.PCD", "IMGABCDEF.PCD", false},  // a name part of 9 characters
      {"IMG????.PCD", "IMG0001", false},
      {"IMG????.PCD", "IMG0001.PC", false},
      {"IMG????.PCD", "XMG0001.PCD", false},
      {"IMG????.PCD", "IMG0001.PCE", false},
      {"A?C", "ABC", true},
      {"A?C", "AC", false},  // '?' is nothing only at the end of its part
      {"IMG*.PCD", "IMG.PCD", true},
      {"IMG*.PCD", "IMGABCDE.PCD", true},
      {"IMG*.PCD", "IM.PCD", false},
      {"I*G.PCD", "IXYZ.PCD", true},  // what follows '*' in its part is not looked at
      {"*.PCD", "ABCDEFGH.PCD", true},
      {"*.PCD", "A.PCX", false},
      {"*.PCD", "A", false},
      {"*.*", "README", true},
      {"*.*", "A.B", true},
      {"*.*", "A.B.C", false},
      {"*.*", "ABCDEFGHI", false},
      {"*", "README", true},
      {"*", "A.PCD", false},  // no extension in the pattern: names without one
      {"*.?", "X", true},
      {"*.?", "X.AB", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " against " + c.name);
    EXPECT_EQ(dos_wildcard_match(c.pattern, c.name), c.match);
  }
}

// The rows stand on the limits: ABCDEFGH.ABC has exactly the twelve characters allowed. A.ABCD and
// ABCDEFGHI.A are shorter than that, so the total length lets them by and the size of a single
// part refuses them. An empty extension is accepted after a dot, an empty name part is not.
TEST(DosNames, DosNameForm) {
  struct Case {
    const char* name;
    bool dos;
  };
  const Case cases[] = {
      {"IMG0001.PCD", true},  {"A", true},          {"ABCDEFGH.ABC", true},
      {"README.", true},      {"ABCDEFGHI", false}, {"A.ABCD", false},
      {"A.B.C", false},       {".PCD", false},      {"", false},
      {"ABCDEFGHI.A", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_dos_name(c.name), c.dos);
  }
}

// The names looked up are relative while the files are made under dir_, so these tests depend on
// dir_ being the working directory.
class DosNamesTest : public WorkingDirTest {};

// Several spellings of one name must stand side by side as separate files, so this test needs a
// file system that tells case apart.
TEST_F(DosNamesTest, FindHostPath) {
  write_file(dir_ / "utils" / "FORMAT.DAT", "");
  write_file(dir_ / "utils" / "Format.dat", "");
  write_file(dir_ / "utils" / "format.dat", "");
  // This directory has no all-capital spelling, so the quick look for FORMAT.DAT fails and the
  // entries themselves must be compared. Format.dat then wins over format.DAT, because 'F' sorts
  // before 'f'.
  write_file(dir_ / "Other" / "format.DAT", "");
  write_file(dir_ / "Other" / "Format.dat", "");
  write_file(dir_ / "Sub" / "X.DAT", "");
  write_file(dir_ / "SUB" / "X.DAT", "");
  write_file(dir_ / "Data" / "Img0001.Pcd", "");
  write_file(dir_ / "afile", "");
  struct Case {
    const char* name;
    const char* path;
    bool exists, parent_missing;
  };
  const Case cases[] = {
      {"utils\\FORMAT.DAT", "utils/FORMAT.DAT", true, false},  // an exact match wins
      {"utils/format.dat", "utils/format.dat", true, false},
      {"utils\\Format.dat", "utils/Format.dat", true, false},
      {"UTILS\\FoRmAt.DaT", "utils/FORMAT.DAT", true, false},  // else the first byte-wise
      {"OTHER\\FORMAT.DAT", "Other/Format.dat", true, false},
      {"sub\\X.DAT", "SUB/X.DAT", true, false},
      {"data\\IMG0001.PCD", "Data/Img0001.Pcd", true, false},
      {"data/IMG0002.PCD", "Data/IMG0002.PCD", false, false},  // not found keeps its spelling
      {"data\\", "Data", true, false},
      {"nodir\\X.DAT", "nodir/X.DAT", false, true},
      {"nodir\\deeper\\X.DAT", "nodir/deeper/X.DAT", false, true},
      {"afile\\X.DAT", "afile/X.DAT", false, true},  // a file is no directory on the way
      {".\\DATA\\..\\data\\img0001.pcd", "./Data/../Data/Img0001.Pcd", true, false},
  };
  // Fresh directories are read at each look-up; settled ones are listed once and the listings
  // kept: both give the same.
  for (bool settled : {false, true}) {
    SCOPED_TRACE(settled ? "directories listed once" : "directories read at each look-up");
    // The files were written just now, and a listing begun so soon after a change is not kept;
    // without the wait the second pass would only repeat the first.
    if (settled) wait_until_changes_show(dir_.path());
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      HostPath found = find_host_path(c.name);
      EXPECT_EQ(found.path, c.path);
      EXPECT_EQ(found.exists, c.exists);
      EXPECT_EQ(found.parent_missing, c.parent_missing);
    }
  }
}

// A kept listing serves only while its directory is unchanged: whatever the run itself or
// another program changes there, the next look-up sees, with the same rules.
TEST_F(DosNamesTest, LookUpsSeeEveryChange) {
  write_file(dir_ / "data" / "img0001.pcd", "");
  write_file(dir_ / "data" / "photo of Image 1.jpeg", "");
  write_file(dir_ / "data" / "README.TXT", "");
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* name;
    const char* path;
  };
  // The steps share one directory and run in order, each starting from what the one before left:
  // the spelling added by the third is removed by the fourth, so that img0001.pcd is the match
  // again.
  const Step steps[] = {
      {"as it was", [] {}, "data\\IMG0001.PCD", "data/img0001.pcd"},
      {"as it was", [] {}, "data\\PHOTO OF IMAGE 1.JPEG", "data/photo of Image 1.jpeg"},
      {"a spelling that sorts first added", [&] { write_file(dir_ / "data" / "Img0001.pcd", ""); },
       "data\\img0001.PCD", "data/Img0001.pcd"},
      {"that spelling removed", [&] { fs::remove(dir_ / "data" / "Img0001.pcd"); },
       "data\\IMG0001.PCD", "data/img0001.pcd"},
      {"a longer name renamed",
       [&] {
         fs::rename(dir_ / "data" / "photo of Image 1.jpeg",
                    dir_ / "data" / "Photo of image 1.jpeg");
       },
       "data\\PHOTO OF IMAGE 1.JPEG", "data/Photo of image 1.jpeg"},
      {"made by the run",
       [] {
         close_file(create_anew("data\\New.dat", Access::write, {1, 1}), "New.dat", {1, 2});
       },
       "data\\NEW.DAT", "data/New.dat"},
      {"made by the run, upper case",
       [] {
         // An all-capital name is found by a direct look at that spelling, before any listing is
         // consulted, so this step takes another way than New.dat does.
         close_file(create_anew("data\\OTHER.DAT", Access::write, {1, 1}), "OTHER.DAT", {1, 2});
       },
       "data\\other.dat", "data/OTHER.DAT"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.what) + ": " + step.name);
    // The step before may have just changed the directory. Without this wait the next look-up's
    // listing might not be kept, and the step could pass without ever putting a stale listing to
    // the test.
    wait_until_changes_show(dir_.path());
    find_host_path(step.name);  // lists the directory and keeps the listing
    step.change();
    HostPath found = find_host_path(step.name);
    EXPECT_EQ(found.path, step.path);
    EXPECT_TRUE(found.exists);
  }
}

// The names a search gives, first to last.
std::vector<std::string> search_all(const std::string& pattern, int attributes, int& first) {
  std::vector<std::string> names;
  DirSearch search;
  first = find_first(pattern, attributes, search);
  // find_first already delivers the first name, so each name is stored before find_next moves on;
  // calling find_next first would lose one.
  for (int result = first; result == 0; result = find_next(search)) names.push_back(search.name);
  // This holds after a failed start too: find_first empties the search before it looks for the
  // directory, so a start that gave 3 is still followed by 18 here.
  EXPECT_EQ(find_next(search), kNoMoreFiles);  // an ended search stays ended
  return names;
}

TEST_F(DosNamesTest, DirectorySearch) {
  write_file(dir_ / "data" / "IMG0001.PCD", "1");
  write_file(dir_ / "data" / "img0002.pcd", "2");
  fs::create_directory(dir_ / "data" / "IMG0003.PCD");
  write_file(dir_ / "elsewhere" / "real.bin", "4");
  // A link's relative target is resolved from the directory that holds the link, hence the step up
  // out of data. The search must give this entry as a file, under the link's own name in upper
  // case.
  fs::create_symlink("../elsewhere/real.bin", dir_ / "data" / "Img0004.pcd");
  fs::create_symlink("../elsewhere/missing.bin", dir_ / "data" / "IMG0005.PCD");  // dangling
  write_file(dir_ / "data" / "IMG00006.PCD", "6");
  write_file(dir_ / "data" / "IMG0007.PCD.BAK", "7");
  // A link to a directory counts as a directory, so it is given with attributes 63 and left out
  // with 0.
  fs::create_directory_symlink("../elsewhere", dir_ / "data" / "IMG0008.PCD");
  // A pipe is neither a regular file nor a directory, so no search may give it, although its name
  // fits the pattern.
  ASSERT_EQ(mkfifo((dir_ / "data" / "IMG0009.PCD").c_str(), 0644), 0);
  write_file(dir_ / "data" / "README.TXT", "");

  // The directory's own order, as readdir gives it.
  auto in_directory_order = [&](const std::set<std::string>& wanted) {
    // The order of readdir belongs to the file system and cannot be written into the test. The set
    // only says which names count; their order comes from this second reading of the unchanged
    // directory.
    std::vector<std::string> names;
    DIR* d = opendir((dir_ / "data").c_str());
    while (dirent* e = readdir(d)) {
      std::string upper = e->d_name;
      // The cast matters because toupper is undefined for a negative char other than EOF.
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
  // Attributes 63 include the directory bit 0x10, and 0 does not. The last two rows reach error 3
  // by different ways: NODIR is not found at all, while IMG0001.PCD is found as a name and fails
  // only when it is opened as a directory.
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
    // This must run before the check of first, which search_all fills in.
    EXPECT_EQ(search_all(c.pattern, c.attributes, first), c.names);
    EXPECT_EQ(first, c.first);
  }
}

// A pattern without a separator leaves the directory part empty, which the search opens as ".".
TEST_F(DosNamesTest, SearchInTheWorkingDirectory) {
  write_file(dir_ / "a.txt", "");
  int first = -1;
  EXPECT_EQ(search_all("*.TXT", 63, first), std::vector<std::string>{"A.TXT"});
  EXPECT_EQ(first, 0);
}

TEST_F(DosNamesTest, FullPath) {
  write_file(dir_ / "Data" / "IMG0001.PCD", "");
  fs::create_directory(dir_ / "utils");
  // The qualification is needed: inside its own initializer a bare cwd would already mean this new
  // variable, not the fixture's function.
  const std::string cwd = WorkingDirTest::cwd();
  struct Case {
    const char* name;
    std::string full;
  };
  // A closing separator is carried over as '/', unlike in find_host_path. In the row with '..',
  // Data is added and then taken off again before utils follows.
  const Case cases[] = {
      {"data\\", cwd + "/Data/"},
      {"DATA\\img0001.pcd", cwd + "/Data/IMG0001.PCD"},
      {"data/NEW.PCD", cwd + "/Data/NEW.PCD"},
      {"", cwd},
      {".", cwd},
      {".\\data\\..\\UTILS\\", cwd + "/utils/"},
      {"nodir\\x", cwd + "/nodir/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(full_path(c.name, Place{1, 1}), c.full);
  }
}

TEST_F(DosNamesTest, FullPathLongerThan255IsPathNotFound) {
  // With a working directory of 30 characters, room is 224, and 30 + 1 + 224 gives exactly 255,
  // the longest path accepted; one more character must stop the run.
  const std::size_t room = 255 - WorkingDirTest::cwd().size() - 1;  // after cwd and '/'
  EXPECT_EQ(full_path(std::string(room, 'n'), Place{1, 1}).size(), 255u);
  try {
    // This place differs from the one used above, so the checks below show that the stop carries
    // the place handed to this very call.
    full_path(std::string(room + 1, 'n'), Place{0x30, 0x2});
    // Reached only when full_path returns normally; without it a missing error stop would let the
    // test pass.
    ADD_FAILURE() << "no error stop";
  } catch (const RunErrorStop& stop) {
    EXPECT_EQ(stop.number, kPathNotFound);
    EXPECT_EQ(stop.place.step, 0x30);
    EXPECT_EQ(stop.place.check, 0x2);
  }
}

TEST(DosNames, DirectoryPart) {
  struct Case {
    const char* path;
    const char* part;
  };
  // The cut falls after the last separator of either kind, and the text before it keeps its
  // separators as written. find_first relies on this, as it takes the length of this part to find
  // where the pattern begins.
  const Case cases[] = {
      {"utils\\FORMAT.DAT", "utils\\"},
      {"a/b\\c", "a/b\\"},
      {"a\\b/c", "a\\b/"},
      {"NAME.DAT", ""},
      {"/x", "/"},
      {"data\\", "data\\"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(directory_part(c.path), c.part);
  }
}

}  // namespace
