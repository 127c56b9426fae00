// SPDX-License-Identifier: MIT
// The console of an Enter run (header copy, one line per image, the closing lines) and the names
// of the packs that it opens.
#include <gtest/gtest.h>

#include "pindravo_dir.h"

namespace {

TEST(PindravoTransfer, TranscriptOfThreeImages) {
  PindravoDir dir;
  dir.packs(1, 3);
  RunResult run = dir.run("\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The line end after the last " OK !" scrolls row 1 off the top: the stream holds rows 1 to 25.
  std::vector<std::string> want = expected::settings_rows("1", "3", "data\\");
  want.push_back("");
  for (const std::string& row : expected::transfer_rows(3, "data\\")) want.push_back(row);
  EXPECT_EQ(split_lines(run.out), want);
  EXPECT_EQ(run.err, "");
}

TEST(PindravoTransfer, PositionIsRightAlignedInSevenColumns) {
  const struct {
    unsigned image;
    const char* position;
  } cases[] = {
      {1, "  10624"}, {4, " 121216"}, {28, "1005952"}, {271, "9963904"}, {272, "10000768"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image);
    PindravoDir dir;
    dir.settings({"data\\", std::to_string(c.image), std::to_string(c.image)});
    dir.pack(c.image);
    RunResult run = dir.run("\n");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::vector<std::string> rows = split_lines(run.out);
    ASSERT_GE(rows.size(), 19u);
    EXPECT_EQ(rows[18], "Transfer data\\" + pack_file_name(c.image) + " ----> Pos : " + c.position +
                            "  Ok !");
    EXPECT_EQ(rows[20], "1 files transfered !");
  }
}

// The name is the image path, "IMG", four digits at least and ".PCD". Where no pack of that name
// exists the run stops at its line, which shows the name.
TEST(PindravoTransfer, PackNames) {
  const struct {
    unsigned image;
    const char* path;
    const char* name;
    const char* file;  // a pack there, relative to the working directory; none when empty
    int exit_code;
  } cases[] = {
      {7, "data\\", "data\\IMG0007.PCD", "data/IMG0007.PCD", 0},
      {7, "data/", "data/IMG0007.PCD", "data/IMG0007.PCD", 0},
      {7, "data", "dataIMG0007.PCD", "dataIMG0007.PCD", 0},
      {12, "data\\", "data\\IMG0012.PCD", "", 2},
      {123, "data\\", "data\\IMG0123.PCD", "", 2},
      {1234, "data\\", "data\\IMG1234.PCD", "", 2},
      {12345, "data\\", "data\\IMG12345.PCD", "", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PindravoDir dir;
    dir.settings({c.path, std::to_string(c.image), std::to_string(c.image)});
    if (*c.file != '\0') write_file(dir / c.file, source_bytes(PackSize, c.image));
    RunResult run = dir.run("\n");
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    EXPECT_EQ(transferred(split_lines(run.out)), std::vector<std::string>{c.name});
  }
}

TEST(PindravoTransfer, AbsoluteImagePathIsUsedAsItStands) {
  PindravoDir dir;
  std::string path = (dir / "data").string() + "/";
  dir.settings({path, "2", "2"});
  dir.pack(2);
  RunResult run = dir.run("\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(transferred(split_lines(run.out)), std::vector<std::string>{path + "IMG0002.PCD"});
}

// A name that a short text cannot hold is not cut into the name of another file.
TEST(PindravoTransfer, PackNameMustFitAShortText) {
  const struct {
    const char* what;
    const char* tail;  // after 119 times "./"
    int exit_code;
  } cases[] = {
      {"255 characters with IMG0001.PCD", "/data/", 0},
      {"256 characters with IMG0001.PCD", "//data/", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PindravoDir dir;
    std::string path;
    for (int i = 0; i < 119; ++i) path += "./";
    path += c.tail;
    dir.settings({path, "1", "1"});
    dir.pack(1);
    RunResult run = dir.run("\n");
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    if (c.exit_code == 0) {
      EXPECT_EQ(dir.overview().size(), 47104u);
    } else {
      EXPECT_NE(run.err.find("longer than 255"), std::string::npos) << run.err;
      EXPECT_EQ(run.out.find("Transfer "), std::string::npos);
    }
  }
}

}  // namespace
