// SPDX-License-Identifier: MIT
// A sample working directory from make_sample, scanned by sulkaren, then built by pindravo.
#include <gtest/gtest.h>

#include "pindravo_dir.h"
#include "support/layouts.h"
#include "support/same_bytes.h"

namespace {

// Chains three programs in one fresh directory, for 1 and for 20 packs, each step needing the one
// before to exit with 0.
TEST(PindravoChain, SampleWorkingDirectory) {
  for (unsigned packs : {1u, 20u}) {
    SCOPED_TRACE(packs);
    TempDir dir;
    ASSERT_EQ(make_sample_in(MAKE_SAMPLE, dir.path(), packs, "given"), 0);
    // Writes utils/TRALMOK.INI, the settings that pindravo reads, so it has to run before the
    // build.
    RunResult scan = run_program_in(SULKAREN, dir.path());
    ASSERT_EQ(scan.exit_code, 0) << scan.out << scan.err;
    RunOptions enter;
    enter.input = "\n";
    RunResult build = run_program_in(PINDRAVO, dir.path(), enter);
    ASSERT_EQ(build.exit_code, 0) << build.out << build.err;
    EXPECT_TRUE(
        same_bytes(read_file(dir / "data" / "OVERVIEW.PCD"), expected::sample_overview(packs)));
    std::vector<std::string> rows = split_lines(build.out);
    // Third from the end, as a blank row and the closing row follow the count.
    EXPECT_EQ(rows[rows.size() - 3], std::to_string(packs) + " files transfered !");
  }
}

}  // namespace
