// A sample working directory from make_sample, scanned by sulkaren, then built by pindravo.
#include <gtest/gtest.h>


#include "overview_dir.h"
#include "sample_data.h"

namespace {

// The overview file of images 1 to count from the sample's own byte rules.
std::string expected_sample_overview(unsigned count) {
  std::string file = sample::overview_template().substr(0, 10624);
  file[11] = static_cast<char>(count % 256);
  for (unsigned n = 1; n <= count; ++n) {
    std::size_t length = n == count ? 36480 : 36864;
    for (std::size_t i = 0; i < length; ++i) {
      file += static_cast<char>(sample::pack_byte(n, 8576 + i));
    }
  }
  return file;
}

TEST(PindravoChain, SampleWorkingDirectory) {
  for (unsigned packs : {1u, 20u}) {
    SCOPED_TRACE(packs);
    TempDir dir;
    ASSERT_EQ(make_sample_in(MAKE_SAMPLE, dir.path(), packs, "given"), 0);
    RunResult scan = run_program_in(SULKAREN, dir.path());
    ASSERT_EQ(scan.exit_code, 0) << scan.out << scan.err;
    RunOptions enter;
    enter.input = "\n";
    RunResult build = run_program_in(PINDRAVO, dir.path(), enter);
    ASSERT_EQ(build.exit_code, 0) << build.out << build.err;
    EXPECT_TRUE(read_file(dir / "data" / "OVERVIEW.PCD") == expected_sample_overview(packs));
    std::vector<std::string> rows = split_lines(build.out);
    EXPECT_EQ(rows[rows.size() - 3], std::to_string(packs) + " files transfered !");
  }
}

}  // namespace
