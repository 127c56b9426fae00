// SPDX-License-Identifier: MIT
// Names found on the host one component at a time: exact matches first, else the
// case-insensitive match that sorts first, with the directories' listings kept while unchanged.
#include "runtime/host_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "runtime/file_open.h"
#include "runtime/working_dir_test.h"

namespace {

namespace fs = std::filesystem;

class HostPathTest : public WorkingDirTest {};

TEST_F(HostPathTest, FindHostPath) {
  write_file(dir_ / "utils" / "FORMAT.DAT", "");
  write_file(dir_ / "utils" / "Format.dat", "");
  write_file(dir_ / "utils" / "format.dat", "");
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
TEST_F(HostPathTest, LookUpsSeeEveryChange) {
  write_file(dir_ / "data" / "img0001.pcd", "");
  write_file(dir_ / "data" / "photo of Image 1.jpeg", "");
  write_file(dir_ / "data" / "README.TXT", "");
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* name;
    const char* path;
  };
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
         close_file(create_anew("data\\OTHER.DAT", Access::write, {1, 1}), "OTHER.DAT", {1, 2});
       },
       "data\\other.dat", "data/OTHER.DAT"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.what) + ": " + step.name);
    wait_until_changes_show(dir_.path());
    find_host_path(step.name);  // lists the directory and keeps the listing
    step.change();
    HostPath found = find_host_path(step.name);
    EXPECT_EQ(found.path, step.path);
    EXPECT_TRUE(found.exists);
  }
}

}  // namespace
