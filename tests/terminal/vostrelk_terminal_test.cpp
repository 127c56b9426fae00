// SPDX-License-Identifier: MIT
// vostrelk on a terminal: its lines, the inactive mark, and a key that closes the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/layouts.h"
#include "support/process.h"
#include "support/tmux_session.h"

namespace {

namespace fs = std::filesystem;

// Runs the program in an 80x25 tmux terminal on a prepared directory, then checks it twice: while
// it waits inactive, and after a key has ended it. The first check compares the screen, status
// line, cursor and written file; the second compares the exit code, terminal settings, title and
// the text left behind.
TEST(VostrelkTerminal, ShowsItsLinesThenWaitsInactiveUntilAKey) {
  ASSERT_TRUE(TmuxSession::available()) << "tmux is not installed (Debian: tmux)";
  TempDir dir;
  const expected::Fields fields = expected::example_fields();
  write_file(dir / "utils/HEADER.DAT", crlf_lines({"GIVEN", fields[0], fields[1], fields[2],
                                                   fields[3], fields[4], fields[5]}));
  // The image count comes first, then one code per image.
  write_file(dir / "utils/FORMAT.DAT", crlf_lines({"3", "8", "8", "9"}));
  write_file(dir / "utils/HEADER.ORG", pattern_bytes(107, 128));
  // 700 is 4 + 116 * 6: the entries start at offset 4, with six bytes for each of up to 116
  // images.
  write_file(dir / "utils/FILES116.ORG", pattern_bytes(700, 7));
  fs::create_directories(dir / "data");
  const std::string inactive = "(Inactive " + fs::canonical(VOSTRELK).string() + ")";
  const std::vector<std::string> rows =
      expected::vostrelk_transcript(expected::example_fields(), {"1,2,3,"});

  TmuxSession tmux(80, 25);
  tmux.start(VOSTRELK, {.cwd = dir.path()});
  ASSERT_TRUE(tmux.wait_for_title(inactive));
  // The title alone does not show that the status line is drawn, so wait for its text before
  // capturing the screen.
  ASSERT_TRUE(tmux.wait_for_text(inactive));
  std::vector<std::string> lines = split_lines(tmux.screen() + "\n");
  // Padding to the full height keeps the fixed indexes below in range when the capture has fewer
  // lines.
  lines.resize(25);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 17), rows) << tmux.screen();
  EXPECT_EQ(lines[24], inactive);
  // The transcript fills rows 0 to 16, so the cursor rests at column 0 of the row below.
  EXPECT_EQ(tmux.cursor(), std::make_pair(0, 17));
  // Three images: 106 + 6 * 3 = 124.
  EXPECT_EQ(read_file(dir / "data/INFO.PCD").size(), 124u);

  tmux.send_keys({"x"});
  int code = -1;
  ASSERT_TRUE(tmux.wait_for_exit(code));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(tmux.stty_after(), tmux.stty_before());
  EXPECT_EQ(tmux.title().find("Inactive"), std::string::npos) << tmux.title();
  // The final screen stays on the normal screen.
  std::vector<std::string> normal = split_lines(tmux.scrollback());
  normal.resize(rows.size());
  EXPECT_EQ(normal, rows) << tmux.scrollback();
}

}  // namespace
