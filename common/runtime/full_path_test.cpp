// SPDX-License-Identifier: MIT
// Full paths: the working directory as the host gives it, then each component as found.
#include "runtime/full_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runtime/working_dir_test.h"

namespace {

namespace fs = std::filesystem;

// Checks full_path against the test's own working directory: components take their spelling on
// disc, dots fold away, and a result that is too long stops. Expected paths are built from cwd()
// at run time.
class FullPathTest : public WorkingDirTest {};

TEST_F(FullPathTest, FullPath) {
  write_file(dir_ / "Data" / "IMG0001.PCD", "");
  fs::create_directory(dir_ / "utils");
  const std::string cwd = WorkingDirTest::cwd();
  struct Case {
    const char* name;
    std::string full;
  };
  // In the dotted case "." is skipped, Data is added and removed again by "..", and utils keeps
  // its final separator. Names not on disc stay as written.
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

TEST_F(FullPathTest, FullPathLongerThan255IsPathNotFound) {
  // With a cwd of 20 characters room is 234, since 20 + 1 + 234 = 255; one more 'n' must stop.
  const std::size_t room = 255 - WorkingDirTest::cwd().size() - 1;  // after cwd and '/'
  EXPECT_EQ(full_path(std::string(room, 'n'), Place{1, 1}).size(), 255u);
  try {
    full_path(std::string(room + 1, 'n'), Place{0x30, 0x2});
    ADD_FAILURE() << "no error stop";
  } catch (const RunErrorStop& stop) {
    EXPECT_EQ(stop.number, kPathNotFound);
    EXPECT_EQ(stop.place.step, 0x30);
    EXPECT_EQ(stop.place.check, 0x2);
  }
}

}  // namespace
