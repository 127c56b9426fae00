// The console on a terminal, driven by the probe program: keys, the view, signals.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"
#include "support/tmux_session.h"

namespace {

// The probe's row n as the screen holds it.
std::string probe_row(int n) {
  std::string row = (n < 10 ? "row 0" : "row ") + std::to_string(n);
  return row + std::string(70 - row.size(), ' ') + "right edge";
}

// Columns from..from+60 of the probe's row n, as a 60-column view shows them.
std::string view_of_row(int n, std::size_t from = 0) {
  std::string part = probe_row(n).substr(from, 60);
  while (!part.empty() && part.back() == ' ') part.pop_back();
  return part;
}

class ConsoleTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(TmuxSession::available()) << "tmux is not installed (Debian: tmux)";
  }

  // Starts the probe and waits until it reads keys.
  void start_probe(TmuxSession& tmux, const TmuxSession::Start& options = {}) {
    TmuxSession::Start start = options;
    start.cwd = dir.path();
    tmux.start(CONSOLE_PROBE, start);
    ASSERT_TRUE(tmux.wait_for_text("keys:"));
  }

  TempDir dir;
};

TEST_F(ConsoleTerminal, KeysArriveAsTheirCharacterCodes) {
  TmuxSession tmux;
  start_probe(tmux);
  EXPECT_EQ(tmux.display("#{cursor_flag}"), "1");  // the cursor shows while a key is awaited
  EXPECT_EQ(tmux.cursor(), std::make_pair(5, 24));
  struct Case {
    std::vector<std::string> keys;
    std::string codes;  // what the probe shows for them
  };
  const Case cases[] = {
      {{"Enter"}, " 13"},
      {{"Escape"}, " 27"},  // a lone Esc
      {{"BSpace"}, " 8"},
      {{"C-h"}, " 8"},
      {{"C-a"}, " 1"},
      {{"C-z"}, " 26"},
      {{"F1", "Up", "NPage", "x"}, " 120"},  // named keys other than characters give nothing
      {{"Tab"}, " 9"},
  };
  std::string shown = "keys:";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.front());
    tmux.send_keys(c.keys);
    shown += c.codes;
    ASSERT_TRUE(tmux.wait_for_text(shown));
  }
  tmux.type("\xC3\xA9");  // é typed on a UTF-8 terminal: its two bytes
  ASSERT_TRUE(tmux.wait_for_text(shown + " 195 169"));
  EXPECT_EQ(tmux.row(24).rfind(shown + " 195 169", 0), 0u);
}

TEST_F(ConsoleTerminal, ASmallTerminalShowsThePartAroundTheCursor) {
  TmuxSession tmux(60, 15);
  start_probe(tmux);
  // The cursor is on row 25: the view holds rows 11 to 25.
  EXPECT_EQ(tmux.row(0), view_of_row(11));
  EXPECT_EQ(tmux.row(14), "keys:");
  EXPECT_EQ(tmux.cursor(), std::make_pair(5, 14));

  struct Case {
    std::string key;
    std::string top_row;  // the view's first row after the key
  };
  const Case cases[] = {
      {"Up", view_of_row(10)},   {"PPage", view_of_row(1)}, {"NPage", view_of_row(11)},
      {"Home", view_of_row(1)},  {"End", view_of_row(11)},  {"Right", view_of_row(11, 1)},
      {"Left", view_of_row(11)}, {"Up", view_of_row(10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    tmux.send_keys({c.key});
    ASSERT_TRUE(tmux.wait_until([&] { return tmux.row(0) == c.top_row; }, "the view to move"));
  }
  // A write brings the cursor back into the view.
  tmux.send_keys({"x"});
  ASSERT_TRUE(tmux.wait_for_text("keys: 120"));
  EXPECT_EQ(tmux.row(0), view_of_row(11));
  EXPECT_EQ(tmux.cursor(), std::make_pair(9, 14));

  // A larger terminal shows the whole screen at once.
  tmux.resize(80, 25);
  ASSERT_TRUE(tmux.wait_until([&] { return tmux.row(0) == probe_row(1); }, "the redraw"));
  EXPECT_EQ(tmux.row(23), probe_row(24));
  EXPECT_EQ(tmux.row(24), "keys: 120");
  EXPECT_EQ(tmux.cursor(), std::make_pair(9, 24));
}

// Closing the window (a hang-up, SIGTERM) during a run: exit code 255 at once, no waiting, the
// terminal as it was and the screen's text on the normal screen.
TEST_F(ConsoleTerminal, ClosingTheWindowEndsTheRunWith255) {
  for (int signo : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signo);
    TmuxSession tmux;
    start_probe(tmux);
    tmux.send_keys({"a"});
    ASSERT_TRUE(tmux.wait_for_text("keys: 97"));
    tmux.signal_program(signo);
    int code = -1;
    ASSERT_TRUE(tmux.wait_for_exit(code));
    EXPECT_EQ(code, 255);
    EXPECT_EQ(tmux.stty_after(), tmux.stty_before());
    std::string normal = tmux.scrollback();
    EXPECT_NE(normal.find(probe_row(1) + "\n" + probe_row(2) + "\n"), std::string::npos) << normal;
    EXPECT_NE(normal.find(probe_row(24) + "\nkeys: 97"), std::string::npos) << normal;
  }
}

// Ctrl+C typed, or SIGINT, during a run: the window is marked inactive, a key closes it, and the
// exit code is 255.
TEST_F(ConsoleTerminal, AnInterruptMarksTheWindowInactiveAndEndsWith255) {
  for (bool typed : {true, false}) {
    SCOPED_TRACE(typed ? "Ctrl+C" : "SIGINT");
    TmuxSession tmux;
    start_probe(tmux);
    if (typed) {
      tmux.send_keys({"C-c"});
    } else {
      tmux.signal_program(SIGINT);
    }
    ASSERT_TRUE(tmux.wait_for_title("(Inactive "));
    ASSERT_TRUE(tmux.wait_for_text("(Inactive "));
    tmux.send_keys({"Space"});
    int code = -1;
    ASSERT_TRUE(tmux.wait_for_exit(code));
    EXPECT_EQ(code, 255);
    EXPECT_EQ(tmux.stty_after(), tmux.stty_before());
  }
}

}  // namespace
