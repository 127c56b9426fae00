// SPDX-License-Identifier: MIT
// The console transcript of a whole vostrelk run.
#include <gtest/gtest.h>

#include "vostrelk_dir.h"

namespace {

// Runs vostrelk over three images with the codes 8, 8 and 9: the whole transcript must match,
// standard error stay empty and the last line be ended.
TEST(VostrelkConsole, GivenModeRunWithThreeImages) {
  TempDir dir;
  make_working_dir(dir, given_description(sample_fields()), format_list(3, {8, 8, 9}));
  RunResult run = run_program_in(VOSTRELK, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(console_lines(run), expected::vostrelk_transcript(sample_fields(), {"1,2,3,"}));
  EXPECT_EQ(run.out.back(), '\n');
}

}  // namespace
