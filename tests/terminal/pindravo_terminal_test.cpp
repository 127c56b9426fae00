// SPDX-License-Identifier: MIT
// pindravo on a terminal: the settings screen at its rows and columns, the edits and their
// cursor, Esc and Enter runs, and the view of a smaller terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/layouts.h"
#include "support/process.h"
#include "support/process_wait.h"
#include "support/tmux_session.h"

namespace {

namespace fs = std::filesystem;

const std::string kInactive = "(Inactive " + fs::canonical(PINDRAVO).string() + ")";

// The labels, as the rows of a screen with no values show them.
const std::vector<std::string> kLabelRows = expected::settings_rows("", "", "");
const std::string kStartLabel = kLabelRows[8];
const std::string kStopLabel = kLabelRows[9];
const std::string kPathLabel = kLabelRows[11];

// Rows 1 to 15 of the settings screen with the settings "data\", 1, 3.
const std::vector<std::string> kSettingsRows = expected::settings_rows("1", "3", "data\\");

// The screen at the end of an Enter run with those settings, down to its last non-blank row. The
// last line end scrolled the screen up by one row: row 17 of the run shows on row 16.
std::vector<std::string> enter_run_screen() {
  std::vector<std::string> rows(kSettingsRows.begin() + 1, kSettingsRows.end());
  rows.push_back("");
  const std::vector<std::string> transfer = expected::transfer_rows(3, "data\\");
  rows.insert(rows.end(), transfer.begin(), transfer.end());
  return rows;
}

class PindravoTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(TmuxSession::available()) << "tmux is not installed (Debian: tmux)";
    write_file(dir / "utils" / "HDR.DAT", pattern_bytes(expected::kOverviewHeaderSize, 1));
    write_file(dir / "utils" / "TRALMOK.INI", crlf_lines({"data\\", "1", "3"}));
    for (const char* name : {"IMG0001.PCD", "IMG0002.PCD", "IMG0003.PCD"}) {
      write_file(dir / "data" / name, pattern_bytes(expected::kPackSize, 7));
    }
  }

  // Starts pindravo and waits for its settings screen.
  void start(TmuxSession& tmux) {
    tmux.start(PINDRAVO, {.cwd = dir.path()});
    ASSERT_TRUE(tmux.wait_for_text("<ENTER> - Start"));
  }

  // Waits until the cursor stands at column x, row y (both from 1).
  static ::testing::AssertionResult cursor_at(TmuxSession& tmux, int x, int y) {
    return tmux.wait_until(
        [&] { return tmux.cursor() == std::make_pair(x - 1, y - 1); },
        "the cursor at column " + std::to_string(x) + ", row " + std::to_string(y));
  }

  // Closes the inactive window and returns the exit code.
  static int close_window(TmuxSession& tmux) {
    EXPECT_TRUE(tmux.wait_for_title(kInactive));
    tmux.send_keys({"q"});
    int code = -1;
    EXPECT_TRUE(tmux.wait_for_exit(code));
    EXPECT_EQ(tmux.stty_after(), tmux.stty_before());
    return code;
  }

  TempDir dir;
};

TEST_F(PindravoTerminal, SettingsScreenAndItsEdits) {
  TmuxSession tmux(80, 25);
  start(tmux);
  for (int y = 0; y < 25; ++y) {
    EXPECT_EQ(tmux.row(y), y < 15 ? kSettingsRows[static_cast<std::size_t>(y)] : "") << y;
  }
  EXPECT_TRUE(cursor_at(tmux, 30, 12));  // just after the image path

  // A number is echoed from column 25; the edit leaves the cursor at column 1, row 1.
  tmux.send_keys({"1"});
  ASSERT_TRUE(cursor_at(tmux, 25, 9));
  EXPECT_EQ(tmux.row(8), kStartLabel);
  tmux.type("7");
  ASSERT_TRUE(cursor_at(tmux, 26, 9));
  tmux.send_keys({"Enter"});
  ASSERT_TRUE(cursor_at(tmux, 1, 1));
  EXPECT_EQ(tmux.row(8), kStartLabel + " 7");

  tmux.send_keys({"2"});
  ASSERT_TRUE(cursor_at(tmux, 25, 10));
  tmux.type("12 abc");
  tmux.send_keys({"Enter"});
  ASSERT_TRUE(cursor_at(tmux, 1, 1));
  EXPECT_EQ(tmux.row(9), kStopLabel + " 12 abc");

  // A path of 100 characters, typed at once as a paste is, runs on into row 13 whole.
  std::string path;
  for (int i = 0; i < 48; ++i) path += "./";
  path += "data";  // then the closing "\"
  tmux.send_keys({"3"});
  ASSERT_TRUE(cursor_at(tmux, 25, 12));
  EXPECT_EQ(tmux.row(11), kPathLabel);
  tmux.type(path);
  tmux.send_keys({"Enter"});
  ASSERT_TRUE(cursor_at(tmux, 1, 1));
  EXPECT_EQ(tmux.row(11), kPathLabel + " " + path.substr(0, 56));
  EXPECT_EQ(tmux.row(12), path.substr(56) + "\\");

  // Keys that select nothing leave the screen as it is.
  std::string before = tmux.screen();
  tmux.send_keys({"4", "a", "Space"});
  tmux.send_keys({"Escape"});
  EXPECT_EQ(close_window(tmux), 0);
  std::vector<std::string> normal = split_lines(tmux.scrollback());
  normal.resize(25);
  std::vector<std::string> shown = split_lines(before);
  shown.resize(25);
  EXPECT_EQ(normal, shown);
}

TEST_F(PindravoTerminal, EscEndsAfterTheWindowIsClosed) {
  TmuxSession tmux(80, 25);
  start(tmux);
  tmux.send_keys({"Escape"});
  ASSERT_TRUE(tmux.wait_for_title(kInactive));
  EXPECT_EQ(tmux.row(24), kInactive.substr(0, 80));  // the window stays until it is closed
  EXPECT_EQ(close_window(tmux), 0);
  EXPECT_EQ(read_file(dir / "data" / "OVERVIEW.PCD"), "");
}

TEST_F(PindravoTerminal, EnterRunShowsTheTransfer) {
  TmuxSession tmux(80, 25);
  start(tmux);
  tmux.send_keys({"Enter"});
  ASSERT_TRUE(tmux.wait_for_text("Closing all files ... OK !"));
  ASSERT_TRUE(tmux.wait_for_title(kInactive));
  EXPECT_EQ(close_window(tmux), 0);
  std::vector<std::string> normal = split_lines(tmux.scrollback());
  const std::vector<std::string> want = enter_run_screen();
  normal.resize(want.size());
  EXPECT_EQ(normal, want) << tmux.scrollback();
  EXPECT_EQ(read_file(dir / "data" / "OVERVIEW.PCD").size(), 120832u);
}

// Keypad keys give their characters in an edit field, in either of the keypad's modes, and keys
// that send other escape sequences give nothing: none of them ends the program as Esc, and none
// of their bytes is typed in.
TEST_F(PindravoTerminal, KeypadAndOtherKeysInAnEditField) {
  TmuxSession tmux(80, 25);
  tmux.start(PINDRAVO, {.cwd = dir.path(), .env = {"TERM=screen"}});
  ASSERT_TRUE(tmux.wait_for_text("<ENTER> - Start"));
  tmux.send_keys({"KP1"});  // the key 1 of the settings screen, from the keypad
  ASSERT_TRUE(cursor_at(tmux, 25, 9));
  tmux.send_keys({"KP2", "S-Up", "C-Right", "M-Left", "S-F2", "M-3"});
  tmux.send_bytes("\033Or\033[57;5u\033[25~\033O2P\033[1;5A");
  tmux.send_keys({"KP3", "KPEnter"});
  ASSERT_TRUE(cursor_at(tmux, 1, 1));
  EXPECT_EQ(tmux.row(8), kStartLabel + " 223");
  tmux.send_bytes("\0332");  // Alt+2: nothing, where 2 alone would edit the stop image
  tmux.send_keys({"Escape"});
  EXPECT_EQ(close_window(tmux), 0);
  EXPECT_EQ(read_file(dir / "data" / "OVERVIEW.PCD"), "");
}

// At 80 x 25 and 80 x 24 the inactive mark keeps the view where the run left it: the status line
// covers the terminal's last row, the screen's row 1 (or row 2 when the view is a row short)
// stays at the top.
TEST_F(PindravoTerminal, TheInactiveMarkMovesNothing) {
  for (int rows : {25, 24}) {
    SCOPED_TRACE(rows);
    TmuxSession tmux(80, rows);
    start(tmux);
    tmux.send_keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for_text("Closing all files ... OK !"));
    ASSERT_TRUE(tmux.wait_until([&] { return tmux.row(rows - 1) == kInactive; }, "the mark"));
    std::vector<std::string> screen = enter_run_screen();
    screen.resize(25);
    const int top = 25 - rows;  // the cursor is on row 25
    for (int y = 0; y < rows - 1; ++y) {
      EXPECT_EQ(tmux.row(y), screen[static_cast<std::size_t>(top + y)]) << "row " << y;
    }
    EXPECT_EQ(close_window(tmux), 0);
  }
}

// The cursor shows while the operator types in a field, and is hidden at the settings screen's
// wait for a key and once the window is inactive, the same after every edit.
TEST_F(PindravoTerminal, TheCursorShowsOnlyWhileTheOperatorTypes) {
  TmuxSession tmux(80, 25);
  start(tmux);
  pid_t pid = tmux.program_pid();
  if (!system_calls_shown(pid)) GTEST_SKIP() << "/proc shows no system calls of the program";
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(sleeps_in(pid, kSysPpoll));
    EXPECT_EQ(tmux.display("#{cursor_flag}"), "0");
    tmux.send_keys({"1"});
    ASSERT_TRUE(cursor_at(tmux, 25, 9));
    tmux.send_keys({"4"});
    ASSERT_TRUE(cursor_at(tmux, 26, 9));
    ASSERT_TRUE(sleeps_in(pid, kSysPpoll));
    EXPECT_EQ(tmux.display("#{cursor_flag}"), "1");
    tmux.send_keys({"Enter"});
    ASSERT_TRUE(cursor_at(tmux, 1, 1));
  }
  ASSERT_TRUE(sleeps_in(pid, kSysPpoll));
  EXPECT_EQ(tmux.display("#{cursor_flag}"), "0");
  tmux.send_keys({"Escape"});
  ASSERT_TRUE(tmux.wait_for_title(kInactive));
  EXPECT_EQ(tmux.display("#{cursor_flag}"), "0");
  EXPECT_EQ(close_window(tmux), 0);
}

// Under a UTF-8 locale a typed path is the bytes the terminal sent, which name the directory on
// the host's file system, and the window shows it as typed: each character one cell, backspace
// taking a whole character back. The transfer finds the packs there.
TEST_F(PindravoTerminal, ATypedPathIsTheHostsNameAndShowsAsTyped) {
  const std::string name = "d\xc3\xa1ta";  // "data" with an a-acute, in UTF-8
  for (const char* pack : {"IMG0001.PCD", "IMG0002.PCD", "IMG0003.PCD"}) {
    write_file(dir / name / pack, pattern_bytes(expected::kPackSize, 9));
  }
  TmuxSession tmux(80, 25);
  tmux.start(PINDRAVO, {.cwd = dir.path(), .env = {"LC_ALL=C.UTF-8"}});
  ASSERT_TRUE(tmux.wait_for_text("<ENTER> - Start"));
  tmux.send_keys({"3"});
  ASSERT_TRUE(cursor_at(tmux, 25, 12));
  tmux.type("d\xc3\xa9");  // d, e-acute
  ASSERT_TRUE(cursor_at(tmux, 27, 12));
  tmux.send_keys({"BSpace"});
  ASSERT_TRUE(cursor_at(tmux, 26, 12));
  tmux.type("\xc3\xa1ta/");
  ASSERT_TRUE(cursor_at(tmux, 30, 12));
  EXPECT_EQ(tmux.row(11), kPathLabel + " " + name + "/");
  tmux.send_keys({"Enter"});
  ASSERT_TRUE(cursor_at(tmux, 1, 1));
  EXPECT_EQ(tmux.row(11), kPathLabel + " " + name + "/");
  tmux.send_keys({"Enter"});
  ASSERT_TRUE(tmux.wait_for_text("3 files transfered !"));
  EXPECT_NE(tmux.screen().find("Transfer " + name + "/IMG0003.PCD ----> Pos :   84352  Ok !"),
            std::string::npos)
      << tmux.screen();
  EXPECT_EQ(close_window(tmux), 0);
  EXPECT_NE(tmux.scrollback().find("Transfer " + name + "/IMG0001.PCD"), std::string::npos)
      << tmux.scrollback();
  EXPECT_EQ(read_file(dir / "data" / "OVERVIEW.PCD").size(), 120832u);
}

// What a terminal sends that is no key of the settings screen changes nothing there, puts
// nothing into a field and does not close the inactive window: mouse reports (one in its first
// form would read as "1" and open the start field), focus reports, replies, control strings,
// rxvt's Alt with an arrow (ESC ESC [ B would read as Esc).
TEST_F(PindravoTerminal, WhatIsNoKeyChangesNothing) {
  const std::vector<std::string> no_keys = {
      "\033[M 1$",
      "\033[<35;17;9M\033[<0;17;9m",
      "\033[I\033[O",
      "\033\033[B\033\033[a\033[6^",
      "\033[?1;2c\033[?2004;2$y",
      "\033]11;rgb:0000/0000/0000\a\033P1$r0m\033\\\033_Gi=1;OK\033\\\033^p\033\\",
  };
  TmuxSession tmux(80, 25);
  start(tmux);
  const pid_t pid = tmux.program_pid();
  if (!system_calls_shown(pid)) GTEST_SKIP() << "/proc shows no system calls of the program";
  // Sends each sequence, and once the program has read it whole and sleeps again, checks.
  auto send_each = [&](const std::function<void()>& check) {
    for (const std::string& bytes : no_keys) {
      SCOPED_TRACE(bytes.substr(1));
      long long before = bytes_read(pid);
      tmux.send_bytes(bytes);
      ASSERT_TRUE(has_read(pid, before + static_cast<long long>(bytes.size())));
      ASSERT_TRUE(sleeps_in(pid, kSysPpoll));
      check();
    }
  };
  const std::string settings = tmux.screen();
  send_each([&] {
    EXPECT_EQ(tmux.screen(), settings);
    EXPECT_TRUE(cursor_at(tmux, 30, 12));
  });
  tmux.send_keys({"3"});
  ASSERT_TRUE(cursor_at(tmux, 25, 12));
  for (const std::string& bytes : no_keys) tmux.send_bytes(bytes);
  tmux.type("x");
  tmux.send_keys({"Enter"});
  ASSERT_TRUE(cursor_at(tmux, 1, 1));
  EXPECT_EQ(tmux.row(11), kPathLabel + " x\\");

  tmux.send_keys({"Escape"});
  ASSERT_TRUE(tmux.wait_for_title(kInactive));
  ASSERT_TRUE(sleeps_in(pid, kSysPpoll));
  send_each([&] { EXPECT_EQ(tmux.display("#{pane_dead}"), "0"); });
  EXPECT_EQ(close_window(tmux), 0);
  EXPECT_EQ(read_file(dir / "data" / "OVERVIEW.PCD"), "");
}

// A paste on the settings screen is no key (a pasted 2 would open the stop field, a pasted CR
// start the transfer); into a field it is its text, its line ends no end of the field.
TEST_F(PindravoTerminal, APasteIsTextForAFieldOnly) {
  TmuxSession tmux(80, 25);
  start(tmux);
  const pid_t pid = tmux.program_pid();
  if (!system_calls_shown(pid)) GTEST_SKIP() << "/proc shows no system calls of the program";
  const std::string settings = tmux.screen();
  long long before = bytes_read(pid);
  tmux.paste("2\r\x1b");
  ASSERT_TRUE(has_read(pid, before + 15));  // the paste between its two marks
  ASSERT_TRUE(sleeps_in(pid, kSysPpoll));
  EXPECT_EQ(tmux.screen(), settings);
  EXPECT_TRUE(cursor_at(tmux, 30, 12));

  tmux.send_keys({"3"});
  ASSERT_TRUE(cursor_at(tmux, 25, 12));
  tmux.paste("my\r\ndata/\n");
  ASSERT_TRUE(cursor_at(tmux, 32, 12));
  EXPECT_EQ(tmux.row(11), kPathLabel + " mydata/");
  tmux.send_keys({"Enter"});
  ASSERT_TRUE(cursor_at(tmux, 1, 1));
  EXPECT_EQ(tmux.row(11), kPathLabel + " mydata/");
  tmux.send_keys({"Escape"});
  EXPECT_EQ(close_window(tmux), 0);
}

// After the image path wraps past its row, what the screen shows is the path that Enter uses:
// Backspace goes back to the end of the row above, a shorter path leaves no tail of the old one,
// and a settings path long enough to run into rows 14 and 15 moves the Esc and Enter lines below
// it instead of hiding them.
TEST_F(PindravoTerminal, ThePathFieldShowsThePathThatEnterUses) {
  std::string path(150, 'p');  // rows 12 (56), 13 (80) and 14 (14)
  write_file(dir / "utils" / "TRALMOK.INI", crlf_lines({path, "1", "3"}));
  TmuxSession tmux(80, 25);
  start(tmux);
  EXPECT_EQ(tmux.row(11), kPathLabel + " " + path.substr(0, 56));
  EXPECT_EQ(tmux.row(12), path.substr(56, 80));
  EXPECT_EQ(tmux.row(13), path.substr(136));
  EXPECT_EQ(tmux.row(14), kLabelRows[13]);  // "<ESC>   - Exit"
  EXPECT_EQ(tmux.row(15), kLabelRows[14]);  // "<ENTER> - Start"
  EXPECT_TRUE(cursor_at(tmux, 15, 14));     // just after the path

  tmux.send_keys({"3"});  // the field empty, the lines back on rows 14 and 15
  ASSERT_TRUE(cursor_at(tmux, 25, 12));
  EXPECT_EQ(tmux.row(11), kPathLabel);
  EXPECT_EQ(tmux.row(12), "");
  EXPECT_EQ(tmux.row(13), kLabelRows[13]);
  EXPECT_EQ(tmux.row(14), kLabelRows[14]);
  EXPECT_EQ(tmux.row(15), "");

  const std::string typed = std::string(56, 'a') + "bcde";  // wraps: "bcde" on row 13
  tmux.type(typed);
  ASSERT_TRUE(cursor_at(tmux, 5, 13));
  tmux.send_keys({"BSpace", "BSpace", "BSpace", "BSpace", "BSpace"});
  ASSERT_TRUE(cursor_at(tmux, 80, 12));  // the fifth took back the last "a" of row 12
  EXPECT_EQ(tmux.row(11), kPathLabel + " " + std::string(55, 'a'));
  EXPECT_EQ(tmux.row(12), "");
  tmux.type("Z/");
  ASSERT_TRUE(cursor_at(tmux, 2, 13));
  tmux.send_keys({"Enter"});
  ASSERT_TRUE(cursor_at(tmux, 1, 1));
  EXPECT_EQ(tmux.row(11), kPathLabel + " " + std::string(55, 'a') + "Z");
  EXPECT_EQ(tmux.row(12), "/");

  tmux.send_keys({"3"});
  ASSERT_TRUE(cursor_at(tmux, 25, 12));
  tmux.type("data");
  tmux.send_keys({"Enter"});
  ASSERT_TRUE(cursor_at(tmux, 1, 1));
  EXPECT_EQ(tmux.row(11), kPathLabel + " data\\");
  EXPECT_EQ(tmux.row(12), "");  // nothing of the longer path before it
  EXPECT_EQ(tmux.row(13), kLabelRows[13]);
  tmux.send_keys({"Enter"});
  ASSERT_TRUE(tmux.wait_for_text("3 files transfered !"));
  EXPECT_EQ(close_window(tmux), 0);
  EXPECT_EQ(read_file(dir / "data" / "OVERVIEW.PCD").size(), 120832u);
}

// A terminal of 60 x 8 shows the part of the screen around the cursor; the arrow, Page, Home and
// End keys move that view and reach the dialogue as nothing.
TEST_F(PindravoTerminal, SmallTerminalFollowsTheCursor) {
  TmuxSession tmux(60, 8);
  tmux.start(PINDRAVO, {.cwd = dir.path()});
  // The cursor after the path on row 12: the view holds rows 5 to 12.
  ASSERT_TRUE(tmux.wait_until([&] { return tmux.row(7) == (kPathLabel + " data\\"); },
                              "the path row at the bottom"));
  EXPECT_EQ(tmux.row(4), kStartLabel + " 1");
  EXPECT_TRUE(cursor_at(tmux, 30, 8));

  // An edit of the start brings the cursor to row 9, then to the top left: the view follows.
  tmux.send_keys({"1"});
  tmux.type("5");
  tmux.send_keys({"Enter"});
  ASSERT_TRUE(
      tmux.wait_until([&] { return tmux.row(1) == kSettingsRows[1]; }, "the view at row 1"));
  EXPECT_EQ(tmux.cursor(), std::make_pair(0, 0));

  std::vector<std::string> screen = kSettingsRows;
  screen[8] = kStartLabel + " 5";
  screen.resize(25);
  // The 8 rows of the view from screen row top + 1, columns left + 1 to left + 60.
  auto view = [&](int top, std::size_t left) {
    std::string rows;
    for (int y = top; y < top + 8; ++y) {
      const std::string& row = screen[static_cast<std::size_t>(y)];
      std::string part = row.substr(std::min(left, row.size()), 60);
      rows += (y > top ? "\n" : "") + part;
    }
    while (!rows.empty() && rows.back() == '\n') rows.pop_back();
    return rows;
  };
  EXPECT_EQ(tmux.screen(), view(0, 0));

  struct Case {
    std::string key;
    int top;  // the view's first screen row and column after the key, from 0
    std::size_t left = 0;
  };
  const Case cases[] = {{"Down", 1}, {"NPage", 9}, {"End", 17},     {"PPage", 9},
                        {"Up", 8},   {"Home", 0},  {"Right", 0, 1}, {"Left", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    tmux.send_keys({c.key});
    std::string want = view(c.top, c.left);
    ASSERT_TRUE(tmux.wait_until([&] { return tmux.screen() == want; }, "the view to move"));
  }
  tmux.send_keys({"Escape"});
  EXPECT_EQ(close_window(tmux), 0);
}

}  // namespace
