// SPDX-License-Identifier: MIT
// The scanner's format list read by the disc-info builder: sulkaren, then vostrelk.
#include <gtest/gtest.h>

#include "sample_data.h"
#include "vostrelk_dir.h"

namespace {

TEST(VostrelkChain, SampleWorkingDirectory) {
  for (unsigned packs : {3u, 116u}) {
    SCOPED_TRACE(packs);
    TempDir dir;
    ASSERT_EQ(make_sample_in(MAKE_SAMPLE, dir.path(), packs, "given"), 0);
    RunResult scan = run_program_in(SULKAREN, dir.path());
    ASSERT_EQ(scan.exit_code, 0) << scan.out << scan.err;
    RunResult build = run_program_in(VOSTRELK, dir.path());
    ASSERT_EQ(build.exit_code, 0) << build.out << build.err;

    EXPECT_EQ(read_file(dir / "data/INFO.PCD"), expected::sample_info(packs));
  }
}

// An image pack of 3587 bytes whose format byte (offset 3586) is the given one.
std::string image_pack(unsigned char format_byte) {
  std::string pack = pattern_bytes(3587, 3);
  pack[3586] = static_cast<char>(format_byte);
  return pack;
}

TEST(VostrelkChain, CountAndImageNumbersOfTheScan) {
  TempDir dir;
  make_working_dir(dir, given_description(sample_fields()), "stale list\r\n");
  // Format bytes 8, 76 and 135 are the codes 8, 8 and 67. Four packs give the count 4, and the
  // list holds the codes of image numbers 1 to 4: image 4 has no pack and gets 0, while the code
  // of IMG0009.PCD is written nowhere.
  write_file(dir / "data/IMG0001.PCD", image_pack(8));
  write_file(dir / "data/IMG0002.PCD", image_pack(76));
  write_file(dir / "data/IMG0003.PCD", image_pack(135));
  write_file(dir / "data/IMG0009.PCD", image_pack(255));
  RunResult scan = run_program_in(SULKAREN, dir.path());
  ASSERT_EQ(scan.exit_code, 0) << scan.out << scan.err;
  RunResult build = run_program_in(VOSTRELK, dir.path());
  ASSERT_EQ(build.exit_code, 0) << build.out << build.err;
  EXPECT_EQ(read_file(dir / "data/INFO.PCD"), expected_info(sample_fields(), 4, {8, 8, 67, 0}));
  EXPECT_EQ(console_lines(build)[13], "1,2,3,4,");
}

}  // namespace
