// SPDX-License-Identifier: MIT
// An overview file of any apparent size: sparse files of 10 GiB and 1 TiB are reported at once as
// no length an overview file can have, and show lists no slot past the last image number that
// has a place, writing as it goes.
#include <gtest/gtest.h>

#include <algorithm>

#include "discset_dir.h"
#include "support/layouts.h"

namespace {

namespace fs = std::filesystem;

// The last image number with a place: its block starts below 2^31.
constexpr unsigned kLastPlaced = 58254;

// The longest overview file: start above stop, the whole block of image 58254 alone.
constexpr std::int64_t kLongest =
    expected::kOverviewHeaderSize + std::int64_t{expected::kBlockSize} * kLastPlaced;

class DiscsetSize : public ::testing::Test {
 protected:
  void SetUp() override {
    make_sample_dir(dir_.path(), 3);
    run_the_programs(dir_.path());
    fs::remove(dir_ / "utils/TRALMOK.INI");  // the file's own length and count byte alone
  }
  // A bound on a run that is to end at once, not a speed goal: a run that reads what the
  // length claims would take minutes.
  RunOptions bounded() const { return {.timeout_seconds = 120}; }
  TempDir dir_;
};

TEST_F(DiscsetSize, SparseFilesBeyondTheLongestAreNoOverviewFile) {
  static_assert(kLongest == 2147486080);
  for (std::int64_t size : {std::int64_t{10} << 30, std::int64_t{1} << 40, kLongest + 1}) {
    SCOPED_TRACE(size);
    fs::resize_file(dir_ / "data/OVERVIEW.PCD", static_cast<std::uintmax_t>(size));
    expect_check(dir_.path(),
                 {{"error", "overview-too-long", "data/OVERVIEW.PCD",
                   std::to_string(size) + " bytes is not a length an overview file can have: the "
                                          "longest, 2147486080 bytes, holds the block of image "
                                          "58254 alone"}},
                 1, {"check"}, bounded());
  }

  // show lists the slots that have a place, and no further, writing them as it goes (as text:
  // a JSON reader built with the sanitizers takes minutes over 58254 rows).
  for (std::int64_t size : {kLongest + 1, std::int64_t{1} << 40}) {
    SCOPED_TRACE(size);
    fs::resize_file(dir_ / "data/OVERVIEW.PCD", static_cast<std::uintmax_t>(size));
    RunResult run = run_discset(dir_.path(), {"show", "OVERVIEW.PCD"}, bounded());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::vector<std::string> lines = split_lines(run.out);
    auto slots = std::find(lines.begin(), lines.end(), "  slots:");
    ASSERT_NE(slots, lines.end()) << run.out.substr(0, 2000);
    EXPECT_NE(std::find(lines.begin(), slots,
                        "  range: none: not a length an overview file can have (at most "
                        "2147486080 bytes)"),
              slots);
    ASSERT_EQ(lines.end() - slots, 2 + kLastPlaced);  // the name, the column names, the rows
    EXPECT_EQ(lines.back(), "    58254  2147449216  36864   data/IMG58254.PCD  zeros");
    EXPECT_EQ(slots[4], "    3      84352       36864   data/IMG0003.PCD   different  120832");
  }
}

// The longest length is one: the whole block of image 58254 alone, its count byte that of a
// stop just below it.
TEST_F(DiscsetSize, TheLongestLengthIsTheStartImagesBlockAlone) {
  std::string header = read_file(dir_ / "data/OVERVIEW.PCD").substr(0, 10624);
  header[expected::kOverviewCountOffset] = 0;  // stop 58253: (58253 - 58254 + 1) mod 256
  write_file(dir_ / "data/OVERVIEW.PCD", header);
  fs::resize_file(dir_ / "data/OVERVIEW.PCD", kLongest);
  RunResult run = run_discset(dir_.path(), {"show", "OVERVIEW.PCD"}, bounded());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("\n  range: image 58254 alone (by its length and count byte)\n"),
            std::string::npos);
  expect_check(dir_.path(),
               {{"error", "overview-block-zeros", "data/OVERVIEW.PCD",
                 "the block of image 58254 (offset 2147449216) is all zeros"}},
               1, {"check"}, bounded());
}

// A reader that goes away is an output that could not be written: exit 3, as for a full disc,
// and the run ends there instead of reading on.
TEST_F(DiscsetSize, ShowIntoAClosedPipe) {
  fs::resize_file(dir_ / "data/OVERVIEW.PCD", std::uintmax_t{1} << 40);
  std::string command = "cd '" + dir_.path().string() + "' && '" + DISCSET +
                        "' show OVERVIEW.PCD | head -n 3 >/dev/null; echo ${PIPESTATUS[0]}";
  RunResult run = run_program_in("bash", dir_.path(), {.arguments = {"-c", command}});
  EXPECT_EQ(run.out, "3\n") << run.err;
  EXPECT_EQ(run.err, "discset: could not write the output: Broken pipe\n");
}

}  // namespace
