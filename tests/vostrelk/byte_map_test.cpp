// SPDX-License-Identifier: MIT
// The layout of data/INFO.PCD, byte for byte, for image counts from 0 to 116.
#include <gtest/gtest.h>

#include "vostrelk_dir.h"

namespace {

// Each case gives an image count with its codes, and the size that the built INFO.PCD must have.
// The tests prepare a working directory, run vostrelk there and compare the whole file with the
// expected bytes, then check a few offsets on their own.
struct MapCase {
  const char* name;
  int n;
  std::vector<int> codes;
  // From one image on this is 106 + 6 * n, so 112 for one; with none it is 107, as the header's
  // last byte is not overwritten by an entry.
  std::size_t size;
};

// The remainder keeps each code within 0 to 67: k = 9 gives 63, k = 10 wraps to 2.
std::vector<int> codes_for_116() {
  std::vector<int> codes;
  for (int k = 1; k <= 116; ++k) codes.push_back((k * 7) % 68);
  return codes;
}

TEST(VostrelkByteMap, EveryByteWhereTheLayoutPutsIt) {
  const MapCase cases[] = {
      {"no image", 0, {}, 107},
      {"one image", 1, {42}, 112},
      {"three images", 3, {17, 4, 66}, 124},
      {"116 images", 116, codes_for_116(), 106 + 6 * 116},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    make_working_dir(dir, given_description(sample_fields()), format_list(c.n, c.codes));
    RunResult run = run_program_in(VOSTRELK, dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::string info = read_file(dir / "data/INFO.PCD");
    // Stops here on a wrong size, since the checks below index up to byte 106.
    ASSERT_EQ(info.size(), c.size);
    EXPECT_EQ(info, expected_info(sample_fields(), c.n, c.codes));
    // The image count stands in the file twice, at offsets 31 and 39.
    EXPECT_EQ(info[31], info[39]);
    EXPECT_EQ(static_cast<unsigned char>(info[39]), c.n);
    // Byte 106 is the header template's when there is no entry, else the first entry's first.
    EXPECT_EQ(info[106], c.n == 0 ? header_template()[106] : entry_template()[4]);
  }
}

TEST(VostrelkByteMap, LongerOldFileIsReplacedWhole) {
  TempDir dir;
  make_working_dir(dir, given_description(sample_fields()), format_list(3, {17, 4, 66}));
  // 5000 bytes against the 124 of the new file: any old tail left in place would fail the
  // comparison.
  write_file(dir / "data/INFO.PCD", pattern_bytes(5000, 99));
  RunResult run = run_program_in(VOSTRELK, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(read_file(dir / "data/INFO.PCD"), expected_info(sample_fields(), 3, {17, 4, 66}));
}

}  // namespace
