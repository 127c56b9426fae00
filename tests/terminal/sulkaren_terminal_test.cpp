// SPDX-License-Identifier: MIT
// sulkaren on a terminal: its screen, the inactive mark, the error box, Ctrl+C and signals, and
// the terminal given back as it was.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/layouts.h"
#include "support/process.h"
#include "support/tmux_session.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPackSize = expected::kPackSize;

struct Pack {
  const char* name;
  unsigned char format_byte;
  int code;  // the byte modulo 68
};
const Pack kPacks[] = {{"IMG0001.PCD", 30, 30}, {"IMG0002.PCD", 200, 64}, {"IMG0003.PCD", 67, 67}};

const std::string kInactive = "(Inactive " + fs::canonical(SULKAREN).string() + ")";

class SulkarenTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(TmuxSession::available()) << "tmux is not installed (Debian: tmux)";
    fs::create_directories(dir / "utils");
    for (const Pack& pack : kPacks) {
      std::string bytes = pattern_bytes(kPackSize, 5);
      bytes[expected::kFormatByteOffset] = static_cast<char>(pack.format_byte);
      write_file(dir / "data" / pack.name, bytes);
    }
  }

  // The screen at the end of a run: rows 2 to 4 list the packs in the directory's own order.
  std::vector<std::string> final_rows() const {
    std::vector<std::string> rows = {"Open files ....Ok !"};
    for (const Pack& pack : kPacks)
      rows.push_back(std::string(pack.name) + "   " + std::to_string(pack.code));
    std::string codes;
    for (const Pack& pack : kPacks) codes += std::to_string(pack.code) + ",";
    std::vector<std::string> rest = {
        "",  "Gesamtfiles : 3",    "", codes, fs::canonical(dir.path()).string() + "/data/", "1",
        "3", "Closing all files !"};
    rows.insert(rows.end(), rest.begin(), rest.end());
    return rows;
  }

  // Whether the lines from first on are the rows, the pack rows in any order.
  static bool shows_rows(std::vector<std::string> lines, std::size_t first,
                         std::vector<std::string> rows) {
    if (first + rows.size() > lines.size()) return false;
    lines.erase(lines.begin(), lines.begin() + static_cast<long>(first));
    lines.resize(rows.size());
    std::sort(lines.begin() + 1, lines.begin() + 4);
    std::sort(rows.begin() + 1, rows.begin() + 4);
    return lines == rows;
  }

  TempDir dir;
};

TEST_F(SulkarenTerminal, ANormalEndWaitsInactiveThenLeavesTheScreenBehind) {
  struct Size {
    int columns, rows;
    int status_row;     // where the inactive mark's status line goes
    int top;            // the screen row (from 0) at the top of the view while inactive
    const char* close;  // the key that closes the window: any key does
  };
  // The cursor ends on row 13: a small view shows the rows down to it. The status line takes the
  // row below the screen when there is one, else it covers the terminal's last row; the view
  // stays where the run left it.
  const Size sizes[] = {{80, 25, 24, 0, "Enter"}, {100, 30, 25, 0, "C-c"}, {60, 10, 9, 3, "q"}};
  for (const Size& size : sizes) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    TmuxSession tmux(size.columns, size.rows);
    tmux.start(SULKAREN, {.cwd = dir.path()});
    ASSERT_TRUE(tmux.wait_for_title(kInactive));
    EXPECT_EQ(tmux.title(), kInactive);
    const std::size_t columns = static_cast<std::size_t>(size.columns);
    const std::size_t status_row = static_cast<std::size_t>(size.status_row);
    ASSERT_TRUE(tmux.wait_until(
        [&] { return tmux.row(size.status_row).rfind("(Inactive", 0) == 0; }, "the status line"));
    std::vector<std::string> lines = split_lines(tmux.screen() + "\n");
    lines.resize(static_cast<std::size_t>(size.rows));
    if (kInactive.size() <= columns) {
      EXPECT_EQ(lines[status_row], kInactive);
    } else {
      // Too narrow for the whole path: cut in its middle, the program's name kept.
      const std::string& status = lines[status_row];
      EXPECT_EQ(status.size(), columns) << status;
      EXPECT_EQ(status.rfind("(Inactive /", 0), 0u) << status;
      EXPECT_NE(status.find("..."), std::string::npos) << status;
      EXPECT_EQ(status.substr(status.size() - 10), "/sulkaren)") << status;
    }
    std::vector<std::string> rows = final_rows();
    const std::size_t top = static_cast<std::size_t>(size.top);
    for (std::size_t y = 0; top + y < rows.size() && y < status_row; ++y) {
      if (top + y >= 1 && top + y <= 3) continue;  // the pack rows come in any order
      EXPECT_EQ(lines[y], rows[top + y].substr(0, columns)) << "view row " << y;
    }
    if (top == 0) {
      EXPECT_TRUE(shows_rows(lines, 0, rows)) << tmux.screen();
      EXPECT_EQ(tmux.cursor(), std::make_pair(0, 12));
    }

    tmux.send_keys({size.close});
    int code = -1;
    ASSERT_TRUE(tmux.wait_for_exit(code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(tmux.stty_after(), tmux.stty_before());
    EXPECT_EQ(tmux.title().find("Inactive"), std::string::npos) << tmux.title();
    // The normal screen and the keypad modes off, as a shell leaves the terminal (tmux hides the
    // cursor of a dead pane itself).
    EXPECT_EQ(tmux.display("#{alternate_on} #{keypad_cursor_flag} #{keypad_flag}"), "0 0 0");
    // The final screen stays on the normal screen, in full.
    std::vector<std::string> normal = split_lines(tmux.scrollback());
    EXPECT_TRUE(shows_rows(normal, 0, rows)) << tmux.scrollback();
  }
}

// Bytes 0xA0 to 0xFF in the working directory's path, in a pack's name and in the program's own
// path, under a UTF-8 locale: the window, its title, its status line and the text left behind
// all show each byte as its Latin-1 character, encoded in UTF-8.
TEST_F(SulkarenTerminal, HighBytesShowAsOneCharacterEverywhere) {
  std::string high;
  for (int b = 0xA0; b <= 0xFF; ++b) high += static_cast<char>(b);
  auto latin1 = [](const std::string& bytes) {
    std::string text;
    for (char c : bytes) {
      unsigned char b = static_cast<unsigned char>(c);
      if (b < 0x80) {
        text += c;
      } else {
        text += static_cast<char>(0xC0 | (b >> 6));
        text += static_cast<char>(0x80 | (b & 0x3F));
      }
    }
    return text;
  };
  const fs::path work = dir / high;
  fs::create_directories(work / "utils");
  fs::create_directories(work / "data");
  std::string pack = pattern_bytes(kPackSize, 5);
  pack[expected::kFormatByteOffset] = 30;
  write_file(work / "data" /
                 "IMG\xe9\xff"
                 "1.PCD",
             pack);
  fs::copy_file(SULKAREN, work / "sulkaren");
  fs::permissions(work / "sulkaren", fs::perms::owner_all);
  const std::string program = fs::canonical(work / "sulkaren").string();
  const std::string image_path = fs::canonical(work).string() + "/data/";

  TmuxSession tmux(120, 25);
  tmux.start(program, {.cwd = work, .env = {"LC_ALL=C.UTF-8"}});
  const std::string inactive = latin1("(Inactive " + program + ")");
  ASSERT_TRUE(tmux.wait_for_title(inactive));
  EXPECT_EQ(tmux.title(), inactive);
  // The path and the pack's name as the window shows them: one cell a byte, the rows of 80 cells
  // that the screen wraps them into.
  const std::vector<std::string> shown = {"Open files ....Ok !",
                                          latin1("IMG\xe9\xff"
                                                 "1.PCD   30"),
                                          "",
                                          "Gesamtfiles : 1",
                                          "",
                                          "0,",
                                          latin1(image_path.substr(0, 80)),
                                          latin1(image_path.substr(80))};
  std::vector<std::string> window = split_lines(tmux.screen());
  window.resize(shown.size());
  EXPECT_EQ(window, shown) << tmux.screen();
  // The status line, cut in the middle of the path, shows the same characters as the title.
  const std::string status = tmux.row(24);
  const std::size_t cut = status.find("...");
  ASSERT_NE(cut, std::string::npos) << status;
  EXPECT_EQ(inactive.rfind(status.substr(0, cut), 0), 0u) << status;
  const std::string tail = status.substr(cut + 3);
  EXPECT_EQ(inactive.substr(inactive.size() - tail.size()), tail) << status;
  EXPECT_EQ(tail.substr(tail.size() - 10), "/sulkaren)") << status;

  tmux.send_keys({"q"});
  int code = -1;
  ASSERT_TRUE(tmux.wait_for_exit(code));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(tmux.title().find("Inactive"), std::string::npos) << tmux.title();
  std::vector<std::string> normal = split_lines(tmux.scrollback());
  normal.resize(shown.size());
  EXPECT_EQ(normal, shown) << tmux.scrollback();
}

TEST_F(SulkarenTerminal, CtrlCDuringTheRunEndsWith255AfterTheInactiveMark) {
  TmuxSession tmux;
  tmux.start(SULKAREN, {.cwd = dir.path(), .type_ahead = {"C-c"}});
  ASSERT_TRUE(tmux.wait_for_title(kInactive));
  ASSERT_TRUE(tmux.wait_for_text(kInactive));
  tmux.send_keys({"q"});
  int code = -1;
  ASSERT_TRUE(tmux.wait_for_exit(code));
  EXPECT_EQ(code, 255);
  EXPECT_EQ(tmux.stty_after(), tmux.stty_before());
}

// A hang-up or SIGTERM closes the window: after an interrupted run it ends with 255 at once;
// after a normal end the run's exit code 0 stays.
TEST_F(SulkarenTerminal, ClosingTheInactiveWindowEndsAtOnce) {
  struct Case {
    int signo;
    bool interrupted;
    int code;
  };
  const Case cases[] = {{SIGTERM, true, 255}, {SIGHUP, true, 255}, {SIGTERM, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.signo) + (c.interrupted ? " after Ctrl+C" : " after the end"));
    TmuxSession tmux;
    TmuxSession::Start start{.cwd = dir.path()};
    if (c.interrupted) start.type_ahead = {"C-c"};
    tmux.start(SULKAREN, start);
    ASSERT_TRUE(tmux.wait_for_text(kInactive));
    tmux.signal_program(c.signo);
    int code = -1;
    ASSERT_TRUE(tmux.wait_for_exit(code));
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(tmux.stty_after(), tmux.stty_before());
  }
}

TEST_F(SulkarenTerminal, TheErrorStopShowsABoxUntilOk) {
  fs::remove_all(dir / "utils");
  for (const char* key : {"Enter", "Space", "Escape"}) {
    SCOPED_TRACE(key);
    TmuxSession tmux;
    tmux.start(SULKAREN, {.cwd = dir.path(), .stderr_to_file = true});
    ASSERT_TRUE(tmux.wait_for_text("[ OK ]"));
    EXPECT_TRUE(tmux.wait_for_text("Runtime error 003 at 0001:0001."));
    EXPECT_TRUE(tmux.wait_for_text("(X)"));
    EXPECT_TRUE(tmux.wait_for_text("could not create utils\\FORMAT.DAT"));
    EXPECT_EQ(tmux.title(), fs::canonical(SULKAREN).string());
    tmux.send_keys({key});
    int code = -1;
    ASSERT_TRUE(tmux.wait_for_exit(code));
    EXPECT_EQ(code, 3);
    EXPECT_EQ(tmux.stty_after(), tmux.stty_before());
    std::vector<std::string> err = split_lines(tmux.stderr_text());
    ASSERT_EQ(err.size(), 2u) << tmux.stderr_text();
    EXPECT_EQ(err[0], "Runtime error 003 at 0001:0001.");
    EXPECT_NE(err[1].find("utils\\FORMAT.DAT"), std::string::npos) << err[1];
    std::vector<std::string> normal = split_lines(tmux.scrollback());
    ASSERT_FALSE(normal.empty());
    EXPECT_EQ(normal[0], "Open files ....");
  }
}

// The error box's stop mark is white on red where the terminal has colours; with NO_COLOR set
// (and not empty) it is in reverse video, as on a terminal without colours.
TEST_F(SulkarenTerminal, NoColorGivesTheErrorBoxNoColour) {
  fs::remove_all(dir / "utils");
  for (const char* no_color : {"", "NO_COLOR=", "NO_COLOR=1"}) {
    SCOPED_TRACE(no_color);
    TmuxSession tmux;
    TmuxSession::Start start{.cwd = dir.path(), .stderr_to_file = true};
    if (*no_color) start.env = {no_color};
    tmux.start(SULKAREN, start);
    ASSERT_TRUE(tmux.wait_for_text("[ OK ]"));
    const std::string shown = tmux.screen_with_attributes();
    const std::size_t mark = shown.find("(X)");
    ASSERT_NE(mark, std::string::npos) << shown;
    // The attributes set since the last reset before the mark.
    const std::size_t reset = shown.rfind("\033[0m", mark);
    const std::size_t from = reset == std::string::npos ? 0 : reset;
    const std::string attributes = shown.substr(from, mark - from);
    const bool coloured = std::string(no_color) != "NO_COLOR=1";
    const bool reverse =
        attributes.find("[7m") != std::string::npos || attributes.find(";7m") != std::string::npos;
    EXPECT_EQ(attributes.find("41m") != std::string::npos, coloured) << attributes;
    EXPECT_EQ(reverse, !coloured) << attributes;
    tmux.send_keys({"Enter"});
    int code = -1;
    ASSERT_TRUE(tmux.wait_for_exit(code));
    EXPECT_EQ(code, 3);
  }
}

// The stream on a dumb terminal, after one line on standard error that says why.
TEST_F(SulkarenTerminal, ADumbTerminalGetsTheStream) {
  TmuxSession tmux;
  tmux.start(SULKAREN, {.cwd = dir.path(), .env = {"TERM=dumb"}});
  int code = -1;
  ASSERT_TRUE(tmux.wait_for_exit(code));  // no inactive wait
  EXPECT_EQ(code, 0);
  EXPECT_EQ(tmux.stty_after(), tmux.stty_before());
  EXPECT_EQ(tmux.title().find("Inactive"), std::string::npos) << tmux.title();
  std::vector<std::string> normal = split_lines(tmux.scrollback());
  ASSERT_FALSE(normal.empty());
  EXPECT_EQ(normal[0],
            "sulkaren: TERM=dumb cannot address the cursor; the screen is shown as lines");
  EXPECT_TRUE(shows_rows(normal, 1, final_rows())) << tmux.scrollback();
}

}  // namespace
