// SPDX-License-Identifier: MIT
// Two runs of one program started together in one working directory, as two terminals or two
// scripts may start them: neither turns the other's create into a failure, and the files hold
// one run's complete output, never a mix of the two. And a run whose output another run holds:
// it says so and waits, and the wait ends when the hold does, or at once on a signal.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fault_run.h"
#include "sample_tree.h"
#include "support/files.h"
#include "support/layouts.h"
#include "support/process.h"
#include "support/process_wait.h"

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
      RunResult run =
          run_program_in(c.program, work.path(), {.input = c.keys[i], .exit_checks = true});
      ASSERT_EQ(run.exit_code, 0) << run.err;
      alone[i] = read_tree(work.path());
    }
    int mixed = 0;
    for (int pair = 0; pair < 40; ++pair) {
      write_tree(work.path(), start);
      if (pair % 2 == 0) fs::remove(work / c.output);
      Process first(c.program, work.path(),
                    {.input_file = files / "keys0", .timeout_seconds = 10, .exit_checks = true});
      Process second(c.program, work.path(),
                     {.input_file = files / "keys1", .timeout_seconds = 10, .exit_checks = true});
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

// A run that finds its output held writes one line on standard error that names the file and
// waits, in a sleep; SIGTERM, SIGHUP and SIGINT end the wait with 255, the held file as it was
// (and what the run emptied before it, as a failed create would); once the hold ends the run goes
// on and writes what it writes alone.
TEST(HeldFiles, AWaitIsShownAndEndsWithTheHoldOrASignal) {
  struct Case {
    const char* program;
    std::string keys;
    const char* held;
    const char* name;                  // as the program names it
    std::vector<std::string> rows;     // the screen's rows when a signal ends the wait
    std::vector<const char*> emptied;  // by the run before it waits
  };
  const std::vector<std::string> opening = {"Open files ...."};
  const Case cases[] = {
      {SULKAREN, "", "utils/FORMAT.DAT", "utils\\FORMAT.DAT", opening, {}},
      {SULKAREN, "", "utils/TRALMOK.INI", "utils\\TRALMOK.INI", opening, {"utils/FORMAT.DAT"}},
      {VOSTRELK, "", "data/INFO.PCD", "data\\INFO.PCD", opening, {}},
      {PINDRAVO,
       "\r",
       "data/OVERVIEW.PCD",
       "data\\OVERVIEW.PCD",
       expected::settings_rows("1", "3", "data\\"),
       {}},
  };
  const Tree start = sample_working_dir();
  TempDir work;
  for (const Case& c : cases) {
    write_tree(work.path(), start);
    RunResult run_alone =
        run_program_in(c.program, work.path(), {.input = c.keys, .exit_checks = true});
    ASSERT_EQ(run_alone.exit_code, 0) << run_alone.err;
    const Tree alone = read_tree(work.path());
    const std::string note =
        std::string(c.name) + " is held by another run: waiting (Ctrl+C ends this run)\n";
    for (int signo : {SIGTERM, SIGHUP, SIGINT, 0}) {
      SCOPED_TRACE(std::string(c.held) +
                   (signo == 0 ? ", let go" : ", signal " + std::to_string(signo)));
      write_tree(work.path(), start);
      FileHold holder(work / c.held);
      Process run(c.program, work.path(), {.timeout_seconds = 10, .exit_checks = true});
      run.type(c.keys);
      ASSERT_TRUE(sleeps_in(run.pid(), kSysPpoll));
      if (signo == 0) {
        holder.let_go();
      } else {
        run.signal(signo);
      }
      RunResult result = run.finish(false);
      EXPECT_EQ(result.err, note);
      if (signo == 0) {
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.out, run_alone.out);
        EXPECT_TRUE(read_tree(work.path()) == alone);
        continue;
      }
      EXPECT_EQ(result.exit_code, 255);
      EXPECT_EQ(split_lines(result.out), c.rows) << result.out;
      Tree want = start;
      for (const char* file : c.emptied) want[file] = "";
      EXPECT_TRUE(read_tree(work.path()) == want);
    }
  }
}

}  // namespace
