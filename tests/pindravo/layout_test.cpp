// SPDX-License-Identifier: MIT
// The overview file, byte for byte against its layout: the header template's first 10624 bytes
// with the image count at byte 11, and the block of image n (pack bytes 8576 on) at
// 10624 + (n - 1) * 36864, the stop image's block 36480 bytes long.
#include <gtest/gtest.h>

#include "pindravo_dir.h"
#include "support/layouts.h"
#include "support/same_bytes.h"

namespace {

struct LayoutCase {
  const char* what;
  unsigned start, stop;
  std::vector<unsigned> images;  // in the order of the run
  std::size_t file_size;
  unsigned char count;
  std::size_t header_size = HeaderTemplateSize;
  std::size_t earlier_size = 0;  // an overview file left by an earlier run
};

// The expected file, from the layout alone.
std::string expected_overview(const LayoutCase& c) {
  std::string file(c.file_size, '\0');  // a gap reads as zero bytes
  file.replace(0, expected::kOverviewHeaderSize,
               expected::overview_header(source_bytes(c.header_size, 0), c.start, c.stop));
  for (unsigned n : c.images)
    expected::put_overview_block(file, n, c.stop, source_bytes(PackSize, n));
  return file;
}

TEST(PindravoLayout, BlocksSitByImageNumber) {
  const LayoutCase cases[] = {
      {"1 to 3", 1, 3, {1, 2, 3}, 120832, 3},
      {"1 alone", 1, 1, {1}, 47104, 1},
      {"3 to 4, gap before", 3, 4, {3, 4}, 157696, 2},
      {"5 above 3: one whole block", 5, 3, {5}, 194944, 255},
      {"5 above 0: one whole block", 5, 0, {5}, 194944, 252},
      {"longer header template", 1, 3, {1, 2, 3}, 120832, 3, 11000},
      {"earlier longer file is emptied", 1, 1, {1}, 47104, 1, HeaderTemplateSize, 300000},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    PindravoDir dir;
    dir.header(c.header_size);
    dir.settings({"data\\", std::to_string(c.start), std::to_string(c.stop)});
    dir.packs(1, 6);
    if (c.earlier_size > 0) {
      write_file(dir / "data" / "OVERVIEW.PCD", std::string(c.earlier_size, '\xEE'));
    }
    RunResult run = dir.run("\n");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::string got = dir.overview();
    ASSERT_EQ(got.size(), c.file_size);
    EXPECT_EQ(static_cast<unsigned char>(got[11]), c.count);
    EXPECT_TRUE(same_bytes(got, expected_overview(c)));
  }
}

}  // namespace
