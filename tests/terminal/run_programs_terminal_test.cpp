// SPDX-License-Identifier: MIT
// tools/run-programs on a terminal, as run-sample runs it: before the first window it says that
// each window waits for a key at its end and waits for Enter; then each program's window in turn.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/layouts.h"
#include "support/process.h"
#include "support/tmux_session.h"

namespace {

namespace fs = std::filesystem;

TEST(RunProgramsTerminal, SaysEachWindowWaitsForAKeyBeforeTheFirst) {
  ASSERT_TRUE(TmuxSession::available()) << "tmux is not installed (Debian: tmux)";
  TempDir dir;
  ASSERT_EQ(make_sample_in(MAKE_SAMPLE, dir / "set", 3, "given"), 0);
  fs::create_directories(dir / "bin");
  fs::create_symlink(SULKAREN, dir / "bin/sulkaren");
  fs::create_symlink(VOSTRELK, dir / "bin/vostrelk");
  fs::create_symlink(PINDRAVO, dir / "bin/pindravo");

  TmuxSession tmux(80, 25);
  // A shell script, whose shell keeps signal handlers of its own: no exit checks for it.
  tmux.start(RUN_PROGRAMS, {.cwd = dir / "set",
                            .env = {"PATH=" + (dir / "bin").string() + ":/usr/bin:/bin"},
                            .exit_checks = false});
  ASSERT_TRUE(tmux.wait_for_text("Each window waits for a key at its end"));
  ASSERT_TRUE(tmux.wait_for_text("Press Enter to begin."));
  EXPECT_EQ(tmux.screen().find("Open files"), std::string::npos) << "a window came first";
  tmux.send_keys({"Enter"});
  for (const char* program : {SULKAREN, VOSTRELK}) {
    SCOPED_TRACE(program);
    ASSERT_TRUE(tmux.wait_for_title("(Inactive " + fs::canonical(program).string() + ")"));
    tmux.send_keys({"Space"});
  }
  ASSERT_TRUE(tmux.wait_for_text("Start-File"));
  tmux.send_keys({"Enter"});
  ASSERT_TRUE(tmux.wait_for_title("(Inactive " + fs::canonical(PINDRAVO).string() + ")"));
  tmux.send_keys({"Space"});
  int code = -1;
  ASSERT_TRUE(tmux.wait_for_exit(code));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(read_file(dir / "set/data/OVERVIEW.PCD"), expected::sample_overview(3));
  EXPECT_EQ(read_file(dir / "set/data/INFO.PCD"), expected::sample_info(3));
}

}  // namespace
