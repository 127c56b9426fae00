// SPDX-License-Identifier: MIT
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
      {{"C-j"}, " 13"},                      // a line feed is Enter, as on the stream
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

// The keypad, modified keys and escape sequences that the terminal database may not know, under
// the terminal types that tmux and its users run: the keypad gives its characters in both of its
// modes, every other sequence gives nothing (the probe shows no code and goes on), a lone Esc is
// still Esc. "x" after a key that gives nothing shows that the probe took the next key.
TEST_F(ConsoleTerminal, KeypadAndUnknownSequencesUnderEachTerm) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;  // tmux key names
    std::string bytes;              // or the bytes of a key, sent as they are
    std::string codes;              // what the probe shows for them
  };
  const Case cases[] = {
      {"keypad Enter", {"KPEnter"}, "", " 13"},
      {"keypad digits", {"KP1", "KP2", "KP3", "KP0"}, "", " 49 50 51 48"},
      {"keypad signs", {"KP-", "KP+", "KP*", "KP/", "KP."}, "", " 45 43 42 47 46"},
      {"keypad in application mode", {}, "\033OM\033Oq\033Om\033Oy", " 13 49 45 57"},
      {"modified arrows", {"S-Up", "C-Left", "M-Right", "C-S-Down", "x"}, "", " 120"},
      {"Shift with an F-key, Alt with a digit", {"S-F1", "M-1", "M-Enter", "x"}, "", " 120"},
      {"F13 and modified F-keys", {}, "\033[25~\033[1;2P\033O2P\033[15;5~x", " 120"},
      {"CSI-u keys", {}, "\033[57;5u\033[97;3u\033[13;2ux", " 120"},
      {"a lone Esc", {"Escape"}, "", " 27"},
  };
  for (const char* term : {"tmux-256color", "screen", "xterm-256color", "vt100"}) {
    SCOPED_TRACE(term);
    TmuxSession tmux;
    start_probe(tmux, {.env = {std::string("TERM=") + term}});
    std::string shown = "keys:";
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      if (c.keys.empty()) {
        tmux.send_bytes(c.bytes);
      } else {
        tmux.send_keys(c.keys);
      }
      shown += c.codes;
      ASSERT_TRUE(tmux.wait_for_text(shown));
      EXPECT_EQ(tmux.row(24), shown);
    }
    // The terminal's keypad modes stay as they were found, all along.
    EXPECT_EQ(tmux.display("#{keypad_flag} #{keypad_cursor_flag}"), "0 0");
  }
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

// What stays on the normal screen after the window closes is the last window's rows, once, from
// the top, with no trace of the status line or the error box: on terminals with a screen of
// their own for the window and on those without one (linux, vt100), where the window's rows are
// on the normal screen all along. The probe's window is drawn while it waits for a key, before
// the mark or the box comes.
TEST_F(ConsoleTerminal, TheTextLeftBehindIsTheLastWindowOnce) {
  std::vector<std::string> rows;
  for (int n = 1; n <= 24; ++n) rows.push_back(probe_row(n));
  rows.push_back("keys: 97");
  for (const char* term : {"linux", "vt100", "xterm-256color"}) {
    for (bool error : {false, true}) {
      SCOPED_TRACE(std::string(term) + (error ? ", error stop" : ", normal end"));
      TmuxSession tmux;
      start_probe(tmux, {.env = {std::string("TERM=") + term}, .stderr_to_file = true});
      tmux.send_keys({"a"});
      ASSERT_TRUE(tmux.wait_for_text("keys: 97"));
      tmux.send_keys({error ? "e" : "q"});
      ASSERT_TRUE(tmux.wait_for_text(error ? "[ OK ]" : "(Inactive "));
      if (!error) {
        // The last window: its rows above the status line, which covers the last one.
        std::vector<std::string> window = split_lines(tmux.screen());
        ASSERT_EQ(window.size(), 25u) << tmux.screen();
        EXPECT_EQ(std::vector<std::string>(window.begin(), window.begin() + 24),
                  std::vector<std::string>(rows.begin(), rows.begin() + 24));
      }
      tmux.send_keys({"Enter"});
      int code = -1;
      ASSERT_TRUE(tmux.wait_for_exit(code));
      EXPECT_EQ(code, error ? 2 : 0);
      EXPECT_EQ(tmux.stty_after(), tmux.stty_before());
      // The rows once, then blank rows, and tmux's own line for the dead pane once it writes it.
      std::vector<std::string> normal = split_lines(tmux.scrollback());
      ASSERT_GE(normal.size(), rows.size()) << tmux.scrollback();
      EXPECT_EQ(std::vector<std::string>(normal.begin(), normal.begin() + 25), rows)
          << tmux.scrollback();
      for (std::size_t y = rows.size(); y < normal.size(); ++y) {
        bool dead_pane = y + 1 == normal.size() && normal[y].rfind("Pane is dead", 0) == 0;
        EXPECT_TRUE(normal[y].empty() || dead_pane) << "row " << y << " of\n" << tmux.scrollback();
      }
    }
  }
}

// Stopped with SIGSTOP, which no program can catch, and continued: meanwhile the shell put the
// terminal back in its cooked mode and wrote on the window. On SIGCONT the probe puts its modes
// back and draws its screen anew; keys then arrive raw again.
TEST_F(ConsoleTerminal, StoppedAndContinuedPutsItsModesBackAndRedraws) {
  TmuxSession tmux;
  start_probe(tmux);
  const std::string window = tmux.screen();
  const std::string tty = tmux.tty();
  RunResult modes = run_program_in("stty", {}, {.arguments = {"-F", tty, "-g"}});
  ASSERT_EQ(modes.exit_code, 0) << modes.err;
  tmux.signal_program(SIGSTOP);
  ASSERT_EQ(run_program_in("stty", {}, {.arguments = {"-F", tty, "sane"}}).exit_code, 0);
  write_file(tty, "\r\n[1]+  Stopped\r\n$ fg\r\n");
  ASSERT_TRUE(tmux.wait_for_text("[1]+  Stopped"));

  tmux.signal_program(SIGCONT);
  ASSERT_TRUE(tmux.wait_until([&] { return tmux.screen() == window; }, "the window drawn anew"));
  EXPECT_EQ(run_program_in("stty", {}, {.arguments = {"-F", tty, "-g"}}).out, modes.out);
  tmux.send_keys({"Enter", "a"});
  ASSERT_TRUE(tmux.wait_for_text("keys: 13 97"));
  tmux.send_keys({"q"});
  ASSERT_TRUE(tmux.wait_for_title("(Inactive "));
  tmux.send_keys({"q"});
  int code = -1;
  ASSERT_TRUE(tmux.wait_for_exit(code));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(tmux.stty_after(), tmux.stty_before());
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
