// The console transcript of a whole vostrelk run.
#include <gtest/gtest.h>

#include "disc_info_dir.h"

namespace {

TEST(VostrelkConsole, GivenModeRunWithThreeImages) {
  TempDir dir;
  make_working_dir(dir, given_description(sample_fields()), format_list(3, {8, 8, 9}));
  RunResult run = run_program_in(VOSTRELK, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> expected = {
      "Open files ....Ok !",
      "New File : data\\info.pcd",
      "",
      "Create New Header ...",
      "DISC0001",
      "123456789012",
      "PHOTOSETA",
      "V1.2",
      "07/04/96",
      "REF4711",
      "Ok !",
      "",
      "Create new formatlist ...",
      "1,2,3,",
      "Ok !",
      "",
      "Closing all files !",
  };
  EXPECT_EQ(console_lines(run), expected);
  EXPECT_EQ(run.out.back(), '\n');
}

}  // namespace
