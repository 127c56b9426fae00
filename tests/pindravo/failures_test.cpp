// SPDX-License-Identifier: MIT
// Runs that stop with the run-time error stop, and what they leave in the overview file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "pindravo_dir.h"
#include "support/error_line.h"
#include "support/same_bytes.h"

namespace {

std::string first_line(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// Before the transfer begins nothing is written: an earlier overview file stays as it was.
TEST(PindravoFailures, EarlierOverviewFileSurvivesARunEndedBeforeTheTransfer) {
  const struct {
    const char* what;
    std::vector<std::string> settings;  // none: no settings file
    const char* keys;
    int exit_code;
    const char* reason;  // a part of the error's second line
  } cases[] = {
      {"Esc", {"data\\", "1", "3"}, "\x1b", 0, ""},
      {"edits, then Esc", {"data\\", "1", "3"}, "17\n3x\n\x1b", 0, ""},
      {"typed start not a number", {"data\\", "1", "3"}, "112x\n", 106, "12x"},
      {"typed stop not a number", {"data\\", "1", "3"}, "2 abc\n", 106, "abc"},
      {"no settings file", {}, "\n", 2, "Tralmok.ini"},
      {"start 0", {"data\\", "0", "3"}, "\n", 201, "image number 0"},
      {"start and stop 0", {"data\\", "0", "0"}, "\n", 201, "image number 0"},
      {"stop 58255", {"data\\", "1", "58255"}, "\n", 201, "58255"},
      {"start 58255 above stop", {"data\\", "58255", "3"}, "\n", 201, "58255"},
      {"stop typed as -1", {"data\\", "1", "3"}, "2-1\n\n", 201, "65535"},
  };
  const std::string earlier = source_bytes(5000, 99);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PindravoDir dir;
    dir.packs(1, 3);
    if (c.settings.empty()) {
      std::filesystem::remove(dir / "utils" / "TRALMOK.INI");
    } else {
      dir.settings(c.settings);
    }
    write_file(dir / "data" / "OVERVIEW.PCD", earlier);
    RunResult run = dir.run(c.keys);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    EXPECT_TRUE(same_bytes(dir.overview(), earlier));
    EXPECT_EQ(run.out.find("Copy Header"), std::string::npos);
    if (c.exit_code != 0) {
      EXPECT_TRUE(is_error_line(first_line(run.err), c.exit_code)) << run.err;
      EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    } else {
      EXPECT_EQ(run.err, "");
    }
  }
}

TEST(PindravoFailures, EscWithoutAnEarlierFileLeavesItEmpty) {
  PindravoDir dir;
  RunResult run = dir.run("\x1b");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(dir / "data" / "OVERVIEW.PCD"));
  EXPECT_EQ(dir.overview(), "");
  EXPECT_EQ(run.out.find("files transfered"), std::string::npos);
}

// Standard input that ends on the settings screen (a script without keys, </dev/null) closes the
// window, as the operator's would: exit 255, the earlier overview file kept, and one line on
// standard error that says where the input ended and how to give the keys.
TEST(PindravoFailures, InputEndedAtTheSettingsScreenSaysHowToFeedIt) {
  const std::string said =
      "pindravo: standard input ended at the settings screen (Enter starts, Esc leaves); give "
      "the keys on standard input, as in printf '\\r' | pindravo\n";
  for (const char* keys : {"", "1", "2 7\n", "3data"}) {
    SCOPED_TRACE(keys);
    PindravoDir dir;
    write_file(dir / "data" / "OVERVIEW.PCD", "earlier");
    RunResult run = dir.run(keys);
    EXPECT_EQ(run.exit_code, 255);
    EXPECT_EQ(run.err, said);
    EXPECT_NE(run.out.find("Start-File"), std::string::npos) << run.out;  // the screen as shown
    EXPECT_EQ(dir.overview(), "earlier");
  }
  PindravoDir dir;
  RunResult null_input = run_program_in(PINDRAVO, dir.path(), {.input_file = "/dev/null"});
  EXPECT_EQ(null_input.exit_code, 255);
  EXPECT_EQ(null_input.err, said);
}

// The overview file is opened before anything is shown: these runs stop with the screen unused.
TEST(PindravoFailures, StopsBeforeTheScreen) {
  const struct {
    const char* what;
    bool data_dir, read_only, settings;
    int exit_code;
    const char* reason;
  } cases[] = {
      {"no data directory", false, false, true, 3, "OVERVIEW.PCD"},
      {"read-only overview file", true, true, true, 5, "OVERVIEW.PCD"},
      {"no settings file", true, false, false, 2, "Tralmok.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PindravoDir dir;
    if (!c.data_dir) std::filesystem::remove_all(dir / "data");
    if (c.read_only) {
      write_file(dir / "data" / "OVERVIEW.PCD", "earlier");
      chmod((dir / "data" / "OVERVIEW.PCD").c_str(), 0444);
    }
    if (!c.settings) std::filesystem::remove(dir / "utils" / "TRALMOK.INI");
    RunResult run = dir.run("\n");
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(is_error_line(first_line(run.err), c.exit_code)) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    if (!c.data_dir) {
      EXPECT_FALSE(std::filesystem::exists(dir / "data"));
    }
    if (c.read_only) {
      EXPECT_EQ(dir.overview(), "earlier");
    }
    if (!c.settings) {
      EXPECT_EQ(dir.overview(), "");  // created empty, as there was none
    }
  }
}

// A stop during the transfer leaves the step's console line unfinished and the overview file
// as far as it was written.
TEST(PindravoFailures, StopsDuringTheTransfer) {
  const struct {
    const char* what;
    std::size_t header_size;  // 0: no header template
    std::vector<std::pair<unsigned, std::size_t>> packs;
    long file_size_limit;
    int exit_code;
    const char* last_row;
    std::size_t overview_size;
    const char* reason;
  } cases[] = {
      {"no header template",
       0,
       {{1, PackSize}, {2, PackSize}, {3, PackSize}},
       -1,
       2,
       "Copy Header-Structure ...",
       0,
       "HDR.DAT"},
      {"short header template",
       10623,
       {{1, PackSize}, {2, PackSize}, {3, PackSize}},
       -1,
       100,
       "Copy Header-Structure ...",
       0,
       "HDR.DAT"},
      {"missing pack",
       10624,
       {{1, PackSize}, {3, PackSize}},
       -1,
       2,
       "Transfer data\\IMG0002.PCD ---->",
       47488,
       "IMG0002.PCD"},
      {"short pack",
       10624,
       {{1, PackSize}, {2, PackSize - 1}, {3, PackSize}},
       -1,
       100,
       "Transfer data\\IMG0002.PCD ---->",
       47488,
       "IMG0002.PCD"},
      {"short stop image pack",
       10624,
       {{1, PackSize}, {2, PackSize}, {3, PackSize - 1}},
       -1,
       100,
       "Transfer data\\IMG0003.PCD ---->",
       84352,
       "IMG0003.PCD"},
      {"full disc",
       10624,
       {{1, PackSize}, {2, PackSize}, {3, PackSize}},
       20000,
       101,
       "Transfer data\\IMG0001.PCD ----> Pos :   10624",
       20000,
       "OVERVIEW.PCD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PindravoDir dir;
    if (c.header_size == 0) {
      std::filesystem::remove(dir / "utils" / "HDR.DAT");
    } else {
      dir.header(c.header_size);
    }
    for (auto [image, size] : c.packs) dir.pack(image, size);
    write_file(dir / "data" / "OVERVIEW.PCD", std::string(1000, 'x'));  // emptied by Enter
    RunResult run = dir.run("\n", c.file_size_limit);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    std::vector<std::string> rows = split_lines(run.out);
    EXPECT_EQ(rows.back(), c.last_row);
    EXPECT_EQ(dir.overview().size(), c.overview_size);
    EXPECT_TRUE(is_error_line(first_line(run.err), c.exit_code)) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
  }
}

}  // namespace
