// SPDX-License-Identifier: MIT
// The console on a terminal, driven by the probe program: keys, the view, signals.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"
#include "support/process.h"
#include "support/process_wait.h"
#include "support/tmux_session.h"

namespace {

namespace fs = std::filesystem;

const std::string kProbeTitle = fs::canonical(CONSOLE_PROBE).string();

// Sends the chunks of bytes with the time between them: a slow link, or a terminal that takes
// its time over a key.
void send_apart(TmuxSession& tmux, const std::vector<std::string>& chunks, int gap_ms) {
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(gap_ms));
    tmux.send_bytes(chunks[i]);
  }
}

// The last switch of bracketed paste in what the program wrote: 'h' on, 'l' off, 0 for none.
char last_paste_switch(const std::string& written) {
  std::size_t at = written.rfind("\033[?2004");
  return at == std::string::npos || at + 7 >= written.size() ? 0 : written[at + 7];
}

// Ends the probe with q and closes its inactive window with another: exit 0, the terminal's
// modes as they were found.
void quit_probe(TmuxSession& tmux) {
  tmux.send_keys({"q"});
  ASSERT_TRUE(tmux.wait_for_title("(Inactive "));
  tmux.send_keys({"q"});
  int code = -1;
  ASSERT_TRUE(tmux.wait_for_exit(code));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(tmux.stty_after(), tmux.stty_before());
}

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
  shown += " 195 169";
  ASSERT_TRUE(tmux.wait_for_text(shown));
  EXPECT_EQ(tmux.row(24).rfind(shown, 0), 0u);

  // A line feed that comes well after an Enter is an Enter of its own (tmux sends the keypad's
  // Enter so); only one that comes with it is its end.
  tmux.send_keys({"Enter"});
  shown += " 13";
  ASSERT_TRUE(tmux.wait_for_text(shown));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // past the escape wait
  tmux.send_keys({"C-j"});
  shown += " 13";
  ASSERT_TRUE(tmux.wait_for_text(shown));
  tmux.send_bytes("\r\n");
  shown += " 13";
  ASSERT_TRUE(tmux.wait_for_text(shown));
  tmux.send_keys({"x"});
  ASSERT_TRUE(tmux.wait_for_text(shown + " 120"));
}

// The bytes of one key that come apart: within the escape wait (ESCDELAY, 100 ms unless set)
// they are the key, beyond it an Esc and then what follows as typed.
TEST_F(ConsoleTerminal, AKeysBytesApartWithinTheEscapeWait) {
  struct Case {
    const char* escdelay;  // nullptr: unset
    int gap_ms;
    std::string codes;  // what the probe shows for an arrow so sent, then "x"
  };
  const Case cases[] = {
      {nullptr, 60, " 120"},  // a slow link's arrow is still an arrow
      {"20", 60, " 27 91 65 120"},
      {"400", 150, " 120"},
      {"bad", 60, " 120"},  // not a number: the default
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escdelay ? c.escdelay : "unset");
    TmuxSession tmux;
    TmuxSession::Start start;
    start.env = {"-u", "ESCDELAY"};
    if (c.escdelay) start.env = {std::string("ESCDELAY=") + c.escdelay};
    start_probe(tmux, start);
    send_apart(tmux, {"\033", "[", "A"}, c.gap_ms);
    tmux.send_keys({"x"});
    ASSERT_TRUE(tmux.wait_for_text("keys:" + c.codes));
    EXPECT_EQ(tmux.row(24), "keys:" + c.codes);
  }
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
      {"rxvt's modified arrows and Page, Alt with an arrow",
       {},
       "\033[a\033Od\033[6^\033[5$\033[7@\033\033[B\033\033OCx",
       " 120"},
      // What no key sends is read whole and gives nothing: a mouse report in its first form
      // (a click at column 17: "1"), SGR mouse motion, focus, replies, control strings.
      {"reports, replies and strings",
       {},
       "\033[M 1$\033[<35;17;9M\033[<0;17;9m\033[I\033[O\033[?1;2c\033[>41;354;0c"
       "\033[?2004;2$y\033[8;25;80t\033]11;rgb:0000/0000/0000\a\033]2;t1\033\\"
       "\033P1$r0m\033\\\033_Gi=1;OK\033\\\033^p2\033\\x",
       " 120"},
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
    std::string key;      // a tmux key name
    std::string bytes;    // or the bytes of a key that tmux has no name for
    std::string top_row;  // the view's first row after the key
  };
  const Case cases[] = {
      {"Up", "", view_of_row(10)},
      {"PPage", "", view_of_row(1)},
      {"NPage", "", view_of_row(11)},
      {"Home", "", view_of_row(1)},
      {"End", "", view_of_row(11)},
      {"Right", "", view_of_row(11, 1)},
      {"Left", "", view_of_row(11)},
      {"Up", "", view_of_row(10)},
      // rxvt's forms: Shift and Ctrl with an arrow, Ctrl and Shift with Page, Alt with an arrow.
      {"", "\033[a", view_of_row(9)},
      {"", "\033Ob", view_of_row(10)},
      {"", "\033[5^", view_of_row(1)},
      {"", "\033[6$", view_of_row(11)},
      {"", "\033\033[A", view_of_row(10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.empty() ? c.bytes.substr(1) : c.key);
    if (c.key.empty()) {
      tmux.send_bytes(c.bytes);
    } else {
      tmux.send_keys({c.key});
    }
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
        // The last window above the status line, which takes the terminal's last row: the view
        // moved down a row, so that the last row written (row 25) stays in sight.
        std::vector<std::string> window = split_lines(tmux.screen());
        ASSERT_EQ(window.size(), 25u) << tmux.screen();
        EXPECT_EQ(std::vector<std::string>(window.begin(), window.begin() + 24),
                  std::vector<std::string>(rows.begin() + 1, rows.end()));
        EXPECT_EQ(window[24].rfind("(Inactive ", 0), 0u) << window[24];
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
  ASSERT_NO_FATAL_FAILURE(quit_probe(tmux));
}

// A terminal that goes away without a hang-up signal reaching the program (it ignores SIGHUP,
// as under nohup) takes no more of its output: a write then counts as the window closed, exit
// code 255, and the run goes no further. Here the terminal goes during a long step of the
// probe, which then writes.
TEST_F(ConsoleTerminal, AWriteToATerminalThatHasGoneClosesTheWindow) {
  TmuxSession tmux;
  start_probe(tmux, {.hangup_ignored = true});
  tmux.send_keys({"w"});
  const pid_t pid = tmux.program_pid();
  if (!system_calls_shown(pid)) GTEST_SKIP() << "/proc shows no system calls of the program";
  ASSERT_TRUE(sleeps_in(pid, kSysClockNanosleep));  // in the long step, away from the console
  tmux.close_terminal();
  write_file(dir / "go", "");
  int code = -1;
  ASSERT_TRUE(tmux.wait_for_exit(code));
  EXPECT_EQ(code, 255);
  EXPECT_FALSE(fs::exists(dir / "done")) << "the run went on after the terminal had gone";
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
    // At 80 x 25 the mark takes the last row: the view moves down one, the last row written
    // (row 25) stays in sight above it.
    EXPECT_EQ(tmux.row(0), probe_row(2));
    EXPECT_EQ(tmux.row(23), "keys:");
    tmux.send_keys({"Space"});
    int code = -1;
    ASSERT_TRUE(tmux.wait_for_exit(code));
    EXPECT_EQ(code, 255);
    EXPECT_EQ(tmux.stty_after(), tmux.stty_before());
  }
}

// A terminal that had the keypad's and the cursor keys' application modes on keeps them, all
// along and after the end; stopped from outside (SIGTSTP, as a shell's Ctrl+Z) the program
// gives the terminal back first, its normal screen, its title and bracketed paste off, and takes
// it again when continued.
TEST_F(ConsoleTerminal, TheTerminalsModesAndTitleStayAsFound) {
  TmuxSession tmux;
  start_probe(tmux, {.terminal_setup = "\033=\033[?1h\033]2;the shell\a",
                     .job_control = true,
                     .log_output = true});
  const std::string modes = "#{keypad_flag} #{keypad_cursor_flag}";
  EXPECT_EQ(tmux.display(modes), "1 1");
  EXPECT_EQ(tmux.title(), kProbeTitle);
  EXPECT_EQ(last_paste_switch(tmux.output_log()), 'h');
  // The keys come in their application forms: the keypad's 1 as ESC O q, Up as ESC O A.
  tmux.send_keys({"KP1", "Up", "a"});
  ASSERT_TRUE(tmux.wait_for_text("keys: 49 97"));
  const std::string window = tmux.screen();
  const pid_t pid = tmux.program_pid();

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    tmux.signal_program(SIGTSTP);
    ASSERT_TRUE(is_stopped(pid));
    EXPECT_EQ(tmux.display(modes), "1 1");
    EXPECT_EQ(tmux.display("#{alternate_on}"), "0");
    EXPECT_EQ(tmux.title(), "the shell");
    EXPECT_EQ(last_paste_switch(tmux.output_log()), 'l');
    tmux.continue_job();
    ASSERT_TRUE(is_stopped(pid, false));
    ASSERT_TRUE(tmux.wait_until([&] { return tmux.screen() == window; }, "the window drawn anew"));
    EXPECT_EQ(tmux.display(modes), "1 1");
    EXPECT_EQ(tmux.title(), kProbeTitle);
    EXPECT_EQ(last_paste_switch(tmux.output_log()), 'h');
  }
  ASSERT_NO_FATAL_FAILURE(quit_probe(tmux));
  EXPECT_EQ(tmux.display(modes), "1 1");
  EXPECT_EQ(tmux.title(), "the shell");
  EXPECT_EQ(last_paste_switch(tmux.output_log()), 'l');
}

// The title is the program's only where the terminal keeps a stack of titles, so that the one
// it had is put back: tmux does. Where it may keep none (GNU screen, a TERM not known to keep
// one) the title is left alone, so that it never names a program that has ended.
TEST_F(ConsoleTerminal, TheTitleIsSetOnlyWhereItCanBePutBack) {
  struct Case {
    const char* what;
    std::vector<std::string> env;
    bool titled;
  };
  const Case cases[] = {
      {"tmux", {}, true},
      {"GNU screen", {"STY=4242.pts-0.host", "TERM=screen"}, false},
      {"a terminal not known to keep titles", {"-u", "TMUX", "TERM=xterm-256color"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TmuxSession tmux;
    start_probe(tmux, {.env = c.env, .terminal_setup = "\033]2;the shell\a"});
    EXPECT_EQ(tmux.title(), c.titled ? kProbeTitle : "the shell");
    tmux.send_keys({"q"});
    ASSERT_TRUE(tmux.wait_for_text("(Inactive "));
    EXPECT_EQ(tmux.title(), c.titled ? "(Inactive " + kProbeTitle + ")" : "the shell");
    tmux.send_keys({"q"});
    int code = -1;
    ASSERT_TRUE(tmux.wait_for_exit(code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(tmux.title(), "the shell");
  }
}

// A paste is no key: its characters, Enter and Ctrl+C among them, reach no program that waits
// for a key, and it does not close the inactive window.
TEST_F(ConsoleTerminal, APasteIsNoKey) {
  TmuxSession tmux;
  start_probe(tmux);
  tmux.paste("1\r2\x03q");
  tmux.send_keys({"x"});
  ASSERT_TRUE(tmux.wait_for_text("keys: 120"));
  EXPECT_EQ(tmux.row(24), "keys: 120");
  tmux.send_keys({"q"});
  ASSERT_TRUE(tmux.wait_for_text("(Inactive "));
  pid_t pid = tmux.program_pid();
  if (!system_calls_shown(pid)) GTEST_SKIP() << "/proc shows no system calls of the program";
  long long before = bytes_read(pid);
  tmux.paste("q");
  ASSERT_TRUE(has_read(pid, before + 13));  // the paste between its two marks
  ASSERT_TRUE(sleeps_in(pid, kSysPpoll));
  EXPECT_EQ(tmux.display("#{pane_dead}"), "0");
  tmux.send_keys({"q"});
  int code = -1;
  ASSERT_TRUE(tmux.wait_for_exit(code));
  EXPECT_EQ(code, 0);
}

}  // namespace
