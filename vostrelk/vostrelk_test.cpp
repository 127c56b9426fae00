// SPDX-License-Identifier: MIT
// vostrelk's steps run in-process, with a fixed date and fixed draws from the random source.
#include "vostrelk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "runtime/clock.h"
#include "support/files.h"
#include "support/in_process.h"
#include "support/layouts.h"

namespace {

struct StepsRun {
  int exit_code;
  std::vector<std::string> console;
  std::string info;  // data/INFO.PCD afterwards
  struct {
    int seeds = 0;
    int draws = 0;
  } use;                              // of the random source
  std::vector<std::uint32_t> ranges;  // the range of every draw
};

// A working directory with the two templates and a format list of no image; each test writes
// its own header description.
class VostrelkSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(dir_ / "utils/HEADER.ORG", pattern_bytes(107, 128));
    write_file(dir_ / "utils/FILES116.ORG", pattern_bytes(700, 7));
    write_file(dir_ / "utils/FORMAT.DAT", "0\r\n");
    std::filesystem::create_directories(dir_ / "data");
  }

  void TearDown() override {
    set_date_source({});
    set_random_source({});
  }

  // Runs vostrelk in the working directory on the given date, its draws taken from draws in
  // turn (0 once they are used up).
  StepsRun Run(const std::string& description, Date date, std::vector<std::uint32_t> draws) {
    write_file(dir_ / "utils/HEADER.DAT", description);
    StepsRun run{};
    std::size_t next = 0;
    set_date_source([date] { return date; });
    set_random_source({.seed = [&] { ++run.use.seeds; },
                       .below =
                           [&](std::uint32_t range) {
                             ++run.use.draws;
                             run.ranges.push_back(range);
                             return next < draws.size() ? draws[next++] : 0u;
                           }});
    InProcessRun ran = run_in_process(RunVostrelk, dir_.path(), "");
    run.exit_code = ran.exit_code;
    run.console = split_lines(ran.out);
    run.info = read_file(dir_ / "data/INFO.PCD");
    return run;
  }

  TempDir dir_;
};

// Fields 1 to 6 as the file holds them, and as console lines 5 to 10 show them.
std::vector<std::string> file_fields(const std::string& info) {
  return {info.substr(0, 8),  info.substr(10, 12), info.substr(54, 9),
          info.substr(70, 4), info.substr(74, 8),  info.substr(95, 7)};
}

std::vector<std::string> console_fields(const StepsRun& run) {
  if (run.console.size() < 11) return {};
  return std::vector<std::string>(run.console.begin() + 4, run.console.begin() + 10);
}

// Draws 0, 1, ..., 8, 0, 1, 2 for the digits and 5 for the date code.
const std::vector<std::uint32_t> kDraws = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 2, 5};

TEST_F(VostrelkSteps, AutomaticModeDateTextAndDateCode) {
  struct DateCase {
    Date date;
    std::string field5;
    std::string code;
  };
  const DateCase cases[] = {
      {{1993, 12, 25}, "12/25/19", "1225195"},
      {{1993, 3, 5}, "3/5/1993", "3//1935"},
      {{1993, 12, 5}, "12/5/199", "125/995"},
      {{1993, 3, 25}, "3/25/199", "3/5/995"},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.field5);
    StepsRun run =
        Run(crlf_lines({"AUTO", "DISC0001", "ABCDEFGHIJKLMNO", "PHOTOSETA", "V1.2", "unused"}),
            c.date, kDraws);
    ASSERT_EQ(run.exit_code, 0);
    // Twelve digits over a line of 15 characters, the leading 0 made 1; its last three unused.
    std::vector<std::string> fields = {"DISC0001", "112345678012", "PHOTOSETA",
                                       "V1.2",     c.field5,       c.code};
    EXPECT_EQ(file_fields(run.info), fields);
    EXPECT_EQ(console_fields(run), fields);
    EXPECT_EQ(run.use.seeds, 1);
    EXPECT_EQ(run.use.draws, 13);
    EXPECT_EQ(run.ranges, std::vector<std::uint32_t>(13, 9));
  }
}

TEST_F(VostrelkSteps, AutomaticModeDigitsOverTheLengthOfLineThree) {
  struct LineCase {
    const char* name;
    std::string line3;
    std::vector<std::uint32_t> draws;
    std::string field2;  // as the file holds it
    std::string shown;   // as the console shows it
  };
  const LineCase cases[] = {
      {"15 characters",
       "ABCDEFGHIJKLMNO",
       {3, 8, 8, 0, 1, 2, 3, 4, 5, 6, 7, 8, 4},
       "388012345678",
       "388012345678"},
      {"5 characters", "ABCDE", {7, 6, 5, 4, 3, 2, 1, 0, 8, 8, 8, 8, 4}, "76543       ", "76543"},
      {"5 characters, leading 0",
       "ABCDE",
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       "10000       ",
       "10000"},
      {"empty line", "", kDraws, "            ", ""},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    StepsRun run =
        Run(crlf_lines({"AUTO", "DISC0001", c.line3, "PHOTOSETA", "V1.2"}), {1996, 7, 14}, c.draws);
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.info.substr(10, 12), c.field2);
    std::vector<std::string> shown = console_fields(run);
    ASSERT_EQ(shown.size(), 6u) << "fewer than 11 console lines";
    EXPECT_EQ(shown[1], c.shown);
    // Every digit is drawn whatever the length: the thirteenth draw is the date code's.
    EXPECT_EQ(run.use.draws, 13);
    EXPECT_EQ(run.info.substr(95, 7), "7/4/99" + std::to_string(c.draws[12]));
  }
}

TEST_F(VostrelkSteps, AutomaticModeFiveLinesAreEnough) {
  StepsRun run = Run(crlf_lines({"AUTO", "DISC0001", "############", "PHOTOSETA", "V1.2"}),
                     {2024, 11, 30}, kDraws);
  ASSERT_EQ(run.exit_code, 0);
  std::vector<std::string> fields = {"DISC0001", "112345678012", "PHOTOSETA",
                                     "V1.2",     "11/30/20",     "1130205"};
  EXPECT_EQ(file_fields(run.info), fields);
  EXPECT_EQ(run.console[3], "Create New Header ...");
  EXPECT_EQ(console_fields(run), fields);
  EXPECT_EQ(run.console[10], "Ok !");
}

TEST_F(VostrelkSteps, GivenModeNeitherSeedsNorDraws) {
  StepsRun run = Run(
      crlf_lines({"auto", "DISC0001", "123456789012", "PHOTOSETA", "V1.2", "07/04/96", "REF4711"}),
      {1993, 12, 25}, kDraws);
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.use.seeds, 0);
  EXPECT_EQ(run.use.draws, 0);
  EXPECT_EQ(file_fields(run.info)[5], "REF4711");
}

// A second run in the same process starts from nothing that the first one left.
TEST_F(VostrelkSteps, SecondRunStartsClean) {
  StepsRun first = Run(crlf_lines({"AUTO", "DISC0001", "ABCDEFGHIJKLMNO", "PHOTOSETA", "V1.2"}),
                       {1993, 12, 25}, kDraws);
  ASSERT_EQ(first.exit_code, 0);
  write_file(dir_ / "utils/FORMAT.DAT", "2\r\n17\r\n");
  StepsRun second = Run(crlf_lines({"X", "A", "B"}), {1993, 12, 25}, kDraws);
  ASSERT_EQ(second.exit_code, 0);
  EXPECT_EQ(file_fields(second.info),
            (std::vector<std::string>{"A       ", "B           ", "         ", "    ", "        ",
                                      "       "}));
  EXPECT_EQ(second.info.size(), 118u);
  EXPECT_EQ(second.use.draws, 0);
  EXPECT_EQ(second.console, expected::vostrelk_transcript({"A", "B", "", "", "", ""}, {"1,"}));
}

}  // namespace
