// pindravo on a terminal: the settings screen at its rows and columns, the edits and their
// cursor, Esc and Enter runs, and the view of a smaller terminal.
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

const std::string kInactive = "(Inactive " + fs::canonical(PINDRAVO).string() + ")";

// The labels, as the rows of a screen with no values show them.
const std::vector<std::string> kLabelRows = expected::settings_rows("", "", "");
const std::string kStartLabel = kLabelRows[8];
const std::string kStopLabel = kLabelRows[9];
const std::string kPathLabel = kLabelRows[11];

// Rows 1 to 15 of the settings screen with the settings "data\", 1, 3.
const std::vector<std::string> kSettingsRows = expected::settings_rows("1", "3", "data\\");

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

  // A path of more than 56 characters runs on into row 13.
  std::string path;
  for (int i = 0; i < 28; ++i) path += "./";
  path += "data";  // 60 characters, then the closing "\"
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
  // The last line end scrolled the screen up by one row: row 17 of the run shows on row 16.
  const std::vector<std::string> transfer = {
      "Copy Header-Structure ... OK !",
      "",
      "Transfer data\\IMG0001.PCD ----> Pos :   10624  Ok !",
      "Transfer data\\IMG0002.PCD ----> Pos :   47488  Ok !",
      "Transfer data\\IMG0003.PCD ----> Pos :   84352  Ok !",
      "",
      "3 files transfered !",
      "",
      "Closing all files ... OK !",
  };
  EXPECT_EQ(close_window(tmux), 0);
  std::vector<std::string> normal = split_lines(tmux.scrollback());
  std::vector<std::string> want(kSettingsRows.begin() + 1, kSettingsRows.end());
  want.push_back("");
  want.insert(want.end(), transfer.begin(), transfer.end());
  normal.resize(want.size());
  EXPECT_EQ(normal, want) << tmux.scrollback();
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
