// SPDX-License-Identifier: MIT
// The programs started with standard input, output or error closed, as cron, a service manager or
// a script may start them: no data file may take the number of a closed one, so console text and
// error lines never land in a file and keys never come out of one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fault_run.h"
#include "sample_tree.h"
#include "support/files.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;

// A run with input and the descriptors of closed closed, under the exit checks.
RunOptions checked_run(const std::string& input, const std::vector<int>& closed = {}) {
  return {.input = input, .closed = closed, .exit_checks = true};
}

class StandardDescriptors : public ::testing::Test {
 protected:
  // The files after a run of the program with all three descriptors piped.
  Tree piped_run(const std::string& program, const Tree& start, const std::string& input) {
    write_tree(dir.path(), start);
    RunResult run = run_program_in(program, dir.path(), checked_run(input));
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return read_tree(dir.path());
  }

  TempDir dir;
};

TEST_F(StandardDescriptors, ClosedOnesTakeNoFile) {
  const Tree start = sample_working_dir();
  Tree without_settings = start;
  without_settings.erase("utils/TRALMOK.INI");
  Tree pack_a_directory = start;
  pack_a_directory.erase("data/IMG0002.PCD");
  pack_a_directory["data/IMG0002.PCD/"] = "";
  Tree emptied = pack_a_directory;  // both exchange files created anew, then the stop
  emptied["utils/FORMAT.DAT"] = "";
  emptied["utils/TRALMOK.INI"] = "";

  struct Case {
    const char* what;
    const char* program;
    std::vector<int> closed;
    std::string input;
    Tree before;
    int exit_code;
    Tree after;  // empty: the files of the same run with its descriptors piped
  };
  const Case cases[] = {
      {"scanner, output closed", SULKAREN, {1}, "", start, 0, {}},
      {"scanner, all three closed", SULKAREN, {0, 1, 2}, "", start, 0, {}},
      {"scanner stopped, error closed", SULKAREN, {2}, "", pack_a_directory, 5, emptied},
      {"disc-info builder, output closed", VOSTRELK, {1}, "", start, 0, {}},
      {"disc-info builder, all three closed", VOSTRELK, {0, 1, 2}, "", start, 0, {}},
      {"overview builder Esc, output closed", PINDRAVO, {1}, "\033", start, 0, start},
      {"overview builder Enter, output closed", PINDRAVO, {1}, "\r", start, 0, {}},
      {"overview builder, input closed", PINDRAVO, {0}, "", start, 255, start},
      {"overview builder, all three closed", PINDRAVO, {0, 1, 2}, "", start, 255, start},
      {"overview builder stopped, error closed",
       PINDRAVO,
       {2},
       "\r",
       without_settings,
       2,
       without_settings},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tree expected = c.after.empty() ? piped_run(c.program, c.before, c.input) : c.after;
    write_tree(dir.path(), c.before);
    RunResult run = run_program_in(c.program, dir.path(), checked_run(c.input, c.closed));
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    expect_same_tree(read_tree(dir.path()), expected);
  }
}

// Standard output closed, and the null device refused (EACCES, as in a container without it): the
// program stops with 5 before it opens any file, where a data file would have taken descriptor 1
// and the console's text with it.
TEST_F(StandardDescriptors, ANullDeviceRefusedStopsBeforeAnyFile) {
  const Tree start = sample_working_dir();
  for (const char* program : {SULKAREN, VOSTRELK, PINDRAVO}) {
    SCOPED_TRACE(program);
    write_tree(dir.path(), start);
    FaultRun run = run_under_faults(program, dir.path(), {.input = "\r", .closed = {1}},
                                    {.at = 1, .mode = "EACCES"});
    ASSERT_FALSE(run.ops.empty());
    EXPECT_EQ(describe(run.ops[0]), "1 open /dev/null");
    EXPECT_EQ(run.ops.size(), 1u) << describe(run.ops.back());
    expect_error_stop(run.result, 5, "/dev/null");
    expect_same_tree(read_tree(dir.path()), start);
  }
}

}  // namespace
