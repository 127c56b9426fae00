// SPDX-License-Identifier: MIT
// The settings: read from the settings file, shown on the settings screen, changed with the keys
// 1, 2 and 3, and used by the run that Enter starts.
#include <gtest/gtest.h>

#include "pindravo_dir.h"
#include "support/same_bytes.h"

namespace {

// Tests fill an OverviewDir with settings and packs, hand its run a string of keys, and check the
// exit code and the console text that comes back. The first 15 rows of that text are the settings
// screen, which screen_of cuts out; the names of the packs come from the whole text through
// transferred. Settings and packs have to be in place before run is called. Keys that end in Esc
// leave the dialogue without a transfer, while Enter as a choice starts one.
std::vector<std::string> screen_of(const RunResult& run) {
  std::vector<std::string> rows = split_lines(run.out);
  // resize also pads: a run that stopped early yields empty rows, so fixed row indexes stay in
  // range without a size check.
  rows.resize(15);
  return rows;
}

TEST(PindravoSettings, ScreenShowsTheSettingsFile) {
  const struct {
    const char* what;
    std::vector<std::string> lines;
    const char *start, *stop, *path;
  } cases[] = {
      {"plain", {"data\\", "1", "3"}, "1", "3", "data\\"},
      {"blank before the number", {"data\\", " 12", "\t7"}, "12", "7", "data\\"},
      {"blank after the number", {"data\\", "12 ", "3 "}, "0", "0", "data\\"},
      {"letters", {"data\\", "abc", "12x"}, "0", "0", "data\\"},
      {"empty lines", {"data\\", "", ""}, "0", "0", "data\\"},
      {"hexadecimal", {"data\\", "$0A", "$ffff"}, "10", "65535", "data\\"},
      {"low 16 bits", {"data\\", "-1", "65537"}, "65535", "1", "data\\"},
      {"one line", {"data"}, "0", "0", "data"},
      {"path as read", {" my data", "1", "3"}, "1", "3", " my data"},
      {"further lines unread", {"data\\", "2", "4", "9", "x"}, "2", "4", "data\\"},
      {"empty file", {}, "0", "0", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PindravoDir dir;
    dir.settings(c.lines);
    RunResult run = dir.run("\x1b");
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(split_lines(run.out), expected::settings_rows(c.start, c.stop, c.path));
  }
}

// The scanner writes utils/TRALMOK.INI; the overview builder opens it as utils\Tralmok.ini.
TEST(PindravoSettings, SulkarenOutputDrivesARun) {
  PindravoDir dir;
  std::filesystem::remove(dir / "utils" / "TRALMOK.INI");
  dir.packs(1, 3);
  ASSERT_EQ(run_program_in(SULKAREN, dir.path()).exit_code, 0);
  ASSERT_TRUE(std::filesystem::exists(dir / "utils" / "TRALMOK.INI"));
  std::string data = std::filesystem::canonical(dir / "data").string() + "/";
  RunResult run = dir.run("\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(screen_of(run), expected::settings_rows("1", "3", data));
  EXPECT_EQ(
      transferred(split_lines(run.out)),
      (std::vector<std::string>{data + "IMG0001.PCD", data + "IMG0002.PCD", data + "IMG0003.PCD"}));
  EXPECT_EQ(dir.overview().size(), 120832u);
}

// Each label has 19 characters, so 4 blanks, the label and one blank fill columns 1 to 24 and the
// value starts at column 25.
std::string at25(const std::string& label, const std::string& value) {
  return row_text(std::string(4, ' ') + label + " " + value);
}

const std::string StartLabel = " 1 --- Start-File :";
const std::string StopLabel = " 2 --- Stop-File  :";
const std::string PathLabel = " 3 --- Image-Path :";

// Settings "data\", 1, 3 and packs 1 to 12 in data/; each case's keys end the dialogue.
TEST(PindravoSettings, KeySequences) {
  const struct {
    const char* what;
    const char* keys;
    std::string row9, row10, row12;
    std::vector<std::string> packs;  // opened by the run, in order
    int exit_code;
  } cases[] = {
      {"Enter first",
       "\n",
       "1",
       "3",
       "data\\",
       {"data\\IMG0001.PCD", "data\\IMG0002.PCD", "data\\IMG0003.PCD"},
       0},
      {"Esc first", "\x1b", "1", "3", "data\\", {}, 0},
      {"CR LF is one Enter", "17\r\n\r\n", "7", "3", "data\\", {"data\\IMG0007.PCD"}, 0},
      {"start 7", "17\n\n", "7", "3", "data\\", {"data\\IMG0007.PCD"}, 0},
      {"start 12, letters after a blank",
       "112 abc\n\n",
       "12 abc",
       "3",
       "data\\",
       {"data\\IMG0012.PCD"},
       0},
      {"blanks before the number", "1   9\n\n", "   9", "3", "data\\", {"data\\IMG0009.PCD"}, 0},
      {"stop 2", "22\n\n", "1", "2", "data\\", {"data\\IMG0001.PCD", "data\\IMG0002.PCD"}, 0},
      {"start edited twice", "17\n19\n\n", "9", "3", "data\\", {"data\\IMG0009.PCD"}, 0},
      {"path typed with its separator",
       "3data/\n\n",
       "1",
       "3",
       "data/",
       {"data/IMG0001.PCD", "data/IMG0002.PCD", "data/IMG0003.PCD"},
       0},
      {"path typed without separator",
       "3data\n\n",
       "1",
       "3",
       "data\\",
       {"data\\IMG0001.PCD", "data\\IMG0002.PCD", "data\\IMG0003.PCD"},
       0},
      {"path ending in a blank", "3data \n\n", "1", "3", "data \\", {"data \\IMG0001.PCD"}, 3},
      {"path alone Enter", "3\n\x1b", "1", "3", "\\", {}, 0},
      {"path with backspace", "3datx\ba\n\x1b", "1", "3", "data\\", {}, 0},
      {"path edited twice",
       "3x\n3data/\n\n",
       "1",
       "3",
       "data/",
       {"data/IMG0001.PCD", "data/IMG0002.PCD", "data/IMG0003.PCD"},
       0},
      {"every field",
       "14\n25\n3data/\n\n",
       "4",
       "5",
       "data/",
       {"data/IMG0004.PCD", "data/IMG0005.PCD"},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PindravoDir dir;
    dir.packs(1, 12);
    RunResult run = dir.run(c.keys);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    std::vector<std::string> screen = screen_of(run);
    EXPECT_EQ(screen[8], at25(StartLabel, c.row9));
    EXPECT_EQ(screen[9], at25(StopLabel, c.row10));
    EXPECT_EQ(screen[11], at25(PathLabel, c.row12));
    EXPECT_EQ(transferred(split_lines(run.out)), c.packs);
  }
}

// Enter alone does not end the number: it is read from the next row, from column 1.
TEST(PindravoSettings, NumberAfterAnEmptyEntryIsReadOnTheNextRow) {
  PindravoDir dir;
  dir.packs(5, 5);
  RunResult run = dir.run("1\n5\n\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::vector<std::string> screen = screen_of(run);
  EXPECT_EQ(screen[8], at25(StartLabel, ""));
  EXPECT_EQ(screen[9], "5   " + StopLabel + " 3");
  EXPECT_EQ(transferred(split_lines(run.out)), std::vector<std::string>{"data\\IMG0005.PCD"});
}

// Keys that select nothing change nothing, on the screen or in the run.
TEST(PindravoSettings, OtherKeysDoNothing) {
  PindravoDir plain;
  plain.packs(1, 3);
  RunResult want = plain.run("\n");
  ASSERT_EQ(want.exit_code, 0) << want.err;
  const char* keys[] = {"4\n", "a\n", " \n", "40a Z\t\b\n"};
  for (const char* k : keys) {
    SCOPED_TRACE(k);
    PindravoDir dir;
    dir.packs(1, 3);
    RunResult run = dir.run(k);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, want.out);
    EXPECT_TRUE(same_bytes(dir.overview(), plain.overview()));
  }
}

// A path longer than 56 characters runs on into row 13; an edit clears every row it used, so
// that the screen shows the path that Enter uses.
TEST(PindravoSettings, LongPathWrapsAndAnEditClearsAllItsRows) {
  PindravoDir dir;
  std::string path;
  for (int i = 0; i < 28; ++i) path += "./";
  path += "data/";  // 61 characters
  dir.settings({path, "1", "1"});
  dir.pack(1);

  RunResult shown = dir.run("\x1b");
  std::vector<std::string> rows = expected::settings_rows("1", "1", path.substr(0, 56));
  rows[12] = path.substr(56);
  EXPECT_EQ(split_lines(shown.out), rows);

  RunResult edited = dir.run("3data\n\n");
  ASSERT_EQ(edited.exit_code, 0) << edited.err;
  std::vector<std::string> screen = screen_of(edited);
  EXPECT_EQ(screen[11], at25(PathLabel, "data\\"));
  EXPECT_EQ(screen[12], "");
  EXPECT_EQ(transferred(split_lines(edited.out)), std::vector<std::string>{"data\\IMG0001.PCD"});
}

// A settings path long enough to run into row 14 or 15 moves the Esc and Enter lines to the two
// rows after it, where they stay readable and hide none of it; an edit clears every row the old
// path used and brings the lines back to rows 14 and 15.
TEST(PindravoSettings, LongPathsKeepTheEscAndEnterLinesInSight) {
  const std::vector<std::string> labels = expected::settings_rows("1", "3", "");
  for (std::size_t length : {136u, 137u, 216u, 217u, 255u}) {
    SCOPED_TRACE(length);
    const std::string path(length, 'p');
    PindravoDir dir;
    dir.settings({path, "1", "3"});
    std::vector<std::string> rows(labels.begin(), labels.begin() + 11);
    rows.push_back(at25(PathLabel, path.substr(0, 56)));
    for (std::size_t at = 56; at < length; at += 80) rows.push_back(path.substr(at, 80));
    if (rows.size() < 13) rows.emplace_back();  // row 13, left blank
    rows.push_back(labels[13]);
    rows.push_back(labels[14]);
    EXPECT_EQ(split_lines(dir.run("\x1b").out), rows);

    RunResult edited = dir.run("3data\n\x1b");
    ASSERT_EQ(edited.exit_code, 0) << edited.err;
    std::vector<std::string> screen = split_lines(edited.out);
    EXPECT_EQ(screen, expected::settings_rows("1", "3", "data\\"));
  }
}

}  // namespace
