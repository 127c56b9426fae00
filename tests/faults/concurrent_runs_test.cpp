// Two runs of one program started together in one working directory, as two terminals or two
// scripts may start them: neither turns the other's create into a failure, and the files hold
// one run's complete output, never a mix of the two.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fault_run.h"
#include "sample_tree.h"
#include "support/files.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;

TEST(ConcurrentRuns, NeitherFailsNorMixesTheOutput) {
  struct Case {
    const char* program;
    const char* output;  // the file that both runs create, removed before every other pair
    std::string keys[2];
  };
  // The overview builders transfer different ranges: 1 to 3, and 1 alone (key 2, then 1).
  const Case cases[] = {{SULKAREN, "utils/FORMAT.DAT", {"", ""}},
                        {VOSTRELK, "data/INFO.PCD", {"", ""}},
                        {PINDRAVO, "data/OVERVIEW.PCD", {"\r", "21\r\r"}}};
  const Tree start = sample_working_dir();
  TempDir work, files;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    // What each run writes when it runs alone.
    Tree alone[2];
    for (int i = 0; i < 2; ++i) {
      write_file(files / ("keys" + std::to_string(i)), c.keys[i]);
      write_tree(work.path(), start);
      RunResult run = run_program_in(c.program, work.path(), {.input = c.keys[i]});
      ASSERT_EQ(run.exit_code, 0) << run.err;
      alone[i] = read_tree(work.path());
    }
    int mixed = 0;
    for (int pair = 0; pair < 40; ++pair) {
      write_tree(work.path(), start);
      if (pair % 2 == 0) fs::remove(work / c.output);
      Process first(c.program, work.path(), {.input_file = files / "keys0", .timeout_seconds = 10});
      Process second(c.program, work.path(),
                     {.input_file = files / "keys1", .timeout_seconds = 10});
      RunResult run0 = first.finish();
      RunResult run1 = second.finish();
      EXPECT_EQ(run0.exit_code, 0) << run0.err;
      EXPECT_EQ(run1.exit_code, 0) << run1.err;
      Tree after = read_tree(work.path());
      if (after != alone[0] && after != alone[1]) ++mixed;
    }
    EXPECT_EQ(mixed, 0) << "pairs whose files are neither run's output";
  }
}

}  // namespace
