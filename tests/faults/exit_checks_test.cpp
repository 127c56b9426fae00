// SPDX-License-Identifier: MIT
// The exit checks themselves (tests/support/exit_checks.c), on a probe that leaves behind what it
// is told: each end that leaves a directory, a file (but at _exit), a handler of its own or a
// blocked signal behind ends with 124 and says what it found; the rest keep their own end.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "support/files.h"
#include "support/process.h"

namespace {

TEST(ExitChecks, RefuseWhatARunLeavesBehind) {
  struct Case {
    const char* what;
    const char* end;
    int exit_code;      // -1: ended by SIGQUIT
    const char* found;  // on standard error, or "" for nothing there
  };
  const Case cases[] = {
      {"nothing", "0", 0, ""},
      {"nothing", "raise", -1, ""},
      {"file", "0", 124, "descriptor 3 left open at the end: the file "},
      {"file", "5", 124, "the end was the error stop (exit status 5)"},
      {"file", "255", 124, "the end was the window closed (exit status 255)"},
      {"file", "raise", 124, "the end was the window closed (raise of signal 3)"},
      {"file+directory", "0", 124, "left open at the end: the directory "},
      // The fixed-text stop ends the process at once and closes no file; it closes directories.
      {"file", "_exit:203", 203, ""},
      {"directory", "_exit:203", 124, "the end was a stop at once (_exit status 203)"},
      {"tstp", "0", 124, "SIGTSTP (20) at the end: a handler at "},
      {"tstp", "raise", 124, "at the start: the default action"},
      {"noted", "0", 0, ""},  // one noting handler for the signals that end a run
      {"two", "0", 124, "SIGTERM (15) at the end: a handler at "},
      {"mask", "255", 124, "SIGUSR1 (10) blocked at the end, not at the start"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", end " + c.end);
    TempDir dir;
    RunResult run = run_program_in(EXIT_CHECKS_PROBE, dir.path(),
                                   {.arguments = {c.what, c.end}, .exit_checks = true});
    if (c.exit_code < 0) {
      EXPECT_EQ(run.signal, SIGQUIT) << run.err;
    } else {
      EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    }
    if (*c.found == '\0') {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_NE(run.err.find(c.found), std::string::npos) << run.err;
    }
  }
}

}  // namespace
