// SPDX-License-Identifier: MIT
// discset's arguments and its ends: help, version, usage errors, and output that cannot be
// written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "discset_dir.h"
#include "support/process_wait.h"

namespace {

std::string first_line(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

TEST(DiscsetUsage, ArgumentsGiveTheirExitCodes) {
  TempDir dir;
  const struct {
    std::vector<std::string> args;
    int exit_code;
    std::string out;  // first line
    std::string err;  // first line
  } cases[] = {
      {{"--help"}, 0, "Usage: discset check [--ready] [--json] [DIR]", ""},
      {{"-h"}, 0, "Usage: discset check [--ready] [--json] [DIR]", ""},
      {{"check", "--help"}, 0, "Usage: discset check [--ready] [--json] [DIR]", ""},
      {{"--version"}, 0, "discset (picturedisc) 1.0.0", ""},
      {{}, 2, "", "discset: a command is wanted: check or show (see discset --help)"},
      {{"fix"},
       2,
       "",
       "discset: unknown command fix; the commands are check and show (see "
       "discset --help)"},
      {{"check", "-n"}, 2, "", "discset: unknown option -n (see discset --help)"},
      {{"check", "a", "b"},
       2,
       "",
       "discset: check takes one directory at most (see discset "
       "--help)"},
      {{"show", ".", "HEADER.DAT"},
       2,
       "",
       "discset: show knows FORMAT.DAT, TRALMOK.INI, INFO.PCD and OVERVIEW.PCD, not HEADER.DAT "
       "(see discset --help)"},
      {{"show", "--", "--json"}, 1, "", "discset: --json: No such file or directory"},
      {{"show", "--ready"}, 2, "", "discset: --ready is an option of check (see discset --help)"},
      {{"check", "--ready", "."},
       1,
       "error  utils/: missing; the scanner stops with error 3 and "
       "the other two programs cannot read their inputs; make the "
       "folder utils/ with HEADER.ORG, HEADER.DAT, FILES116.ORG and "
       "HDR.DAT in it",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0] + " ...");
    RunResult run = run_discset(dir.path(), c.args);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(first_line(run.out), c.out);
    EXPECT_EQ(first_line(run.err), c.err);
  }
}

// A full disc under the output is a failure of its own, not a clean check; a closed output
// is the null device, and the check's exit code still says what it found.
TEST(DiscsetUsage, OutputThatCannotBeWritten) {
  TempDir dir;
  std::string command = std::string("cd '") + dir.path().string() + "' && '" + DISCSET + "' check";
  EXPECT_EQ(WEXITSTATUS(std::system((command + " >/dev/full 2>/dev/null").c_str())), 3);
  EXPECT_EQ(WEXITSTATUS(std::system((command + " >&- 2>&-").c_str())), 1);
  EXPECT_EQ(WEXITSTATUS(std::system((command + " <&- >/dev/null 2>&1").c_str())), 1);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// With fewer descriptors than a run needs, a look-up could not tell a missing file from one it
// could not list: discset refuses to guess.
TEST(DiscsetUsage, TooFewDescriptors) {
  TempDir dir;
  make_sample_dir(dir.path(), 1);
  for (long limit : {6L, 9L}) {
    SCOPED_TRACE(limit);
    RunResult run =
        run_program_in(DISCSET, dir.path(), {.arguments = {"check"}, .descriptor_limit = limit});
    EXPECT_EQ(run.exit_code, limit == 6 ? 3 : 0) << run.err;
  }
}

// An output pipe left non-blocking by another program is waited on when it is full, not taken
// as a failure.
TEST(DiscsetUsage, NonBlockingOutputIsWaitedOn) {
  TempDir dir;
  make_sample_dir(dir.path(), 40);
  run_the_programs(dir.path());
  Process show(
      DISCSET, dir.path(),
      {.arguments = {"show", "--json"}, .output_pipe_size = 4096, .nonblocking_output = true});
  if (!system_calls_shown(show.pid())) GTEST_SKIP() << "/proc shows no system calls";
  ASSERT_TRUE(sleeps_in(show.pid(), kSysPoll)) << "the pipe filled up, and discset does not wait";
  RunResult run = show.finish();
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_GT(run.out.size(), 4096u);
  Json report = parse_json(run.out);
  EXPECT_EQ(report["version"], 1);
}

}  // namespace
