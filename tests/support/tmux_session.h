// SPDX-License-Identifier: MIT
// A program run on a real terminal for the tests: a tmux pane of a given size, on a tmux server
// of the test's own.
//
// How to use it (link the `test_support_gtest` library):
//
//   TEST(MyProgramTerminal, ShowsItsLines) {
//     ASSERT_TRUE(TmuxSession::available()) << "tmux is not installed (Debian: tmux)";
//     TempDir dir;                      // the working directory, made as the test needs it
//     TmuxSession tmux(80, 25);         // the terminal's columns and rows
//     tmux.start(MY_PROGRAM, {.cwd = dir.path()});
//     ASSERT_TRUE(tmux.wait_for_text("Ok !"));     // polls the screen, prints it on failure
//     EXPECT_TRUE(tmux.wait_for_title("(Inactive"));
//     tmux.send_keys({"Enter"});                   // tmux key names: "Escape", "C-c", "Up", "a"
//     int code = -1;
//     ASSERT_TRUE(tmux.wait_for_exit(code));
//     EXPECT_EQ(code, 0);
//     EXPECT_EQ(tmux.stty_after(), tmux.stty_before());   // the terminal given back as found
//     EXPECT_NE(tmux.scrollback().find("Ok !"), std::string::npos);
//   }
//
// The program runs as the pane's command, under /bin/sh, as
//   [type-ahead set-up;] stty -g >before; PROGRAM; rc=$?; stty -g >after; echo $rc >rc; exit $rc
// with remain-on-exit on, so the pane stays after the program ends and its exit code can be read;
// the server has no status line, so the pane is the whole terminal. Every wait polls with a
// deadline (10 s unless told) and never sleeps a fixed time; a failed wait prints the pane. After
// a key that changes the screen, wait for the change before sending the next one.
// wait_for_exit returns once tmux has read everything the program wrote, so screen(),
// scrollback() and display() then show the terminal as the program left it. The destructor kills
// the server, whatever the test did.
//
// Good to know:
// - A program that ends before a key can be sent takes its keys as type-ahead
//   (Start::type_ahead, e.g. {"C-c"}).
// - signal_program() sends a signal to the program itself, not to the shell around it.
// - tmux writes "Pane is dead ..." on a new last row of a dead pane, scrolling the pane up by one
//   row, and hides a dead pane's cursor: after the end, look for text in scrollback() rather than
//   at fixed rows, and do not read #{cursor_flag}.
// - Link test_support_gtest.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/files.h"
#include "support/tmux.h"

class TmuxSession {
 public:
  struct Start {
    std::filesystem::path cwd = {};     // the program's working directory (required)
    std::vector<std::string> env = {};  // NAME=value settings for the program, e.g. "TERM=dumb"
    // tmux key names typed before the program starts: the shell puts the terminal in raw mode,
    // the keys are sent and land in the terminal's type-ahead, then the program runs (in raw
    // mode, so the terminal settings compared are those of raw mode). For programs that run too
    // fast to be caught with a key, e.g. {"C-c"}.
    std::vector<std::string> type_ahead = {};
    bool stderr_to_file = false;  // standard error to a file (stderr_text()), not the terminal
    long address_space_kib = 0;   // the program's address space limit (ulimit -v), 0 for none
    // Bytes the shell writes to the terminal right before the program: modes to start with
    // ("\033=\033[?1h": the keypad's and the cursor keys' application modes), a title.
    std::string terminal_setup = {};
    // The program runs as a job of a shell with job control, in a process group of its own in
    // the terminal's foreground, so that SIGTSTP stops it; once stopped, continue_job() brings
    // it back to the foreground. Otherwise the system does not stop it (its process group has
    // no shell to continue it).
    bool job_control = false;
    bool hangup_ignored = false;  // SIGHUP ignored, as under nohup: for close_terminal()
    bool log_output = false;      // all the program writes to the terminal, for output_log()
    // The exit checks loaded into the program (RunOptions::exit_checks): an end that leaves a
    // descriptor open or a signal's disposition other than it found them ends with 124.
    bool exit_checks = true;
  };

  // True when tmux can be run.
  static bool available();

  TmuxSession(int columns = 80, int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Starts the tmux server with the program as the command of its one pane.
  void start(const std::string& program, const Start& options);

  // The pane as it shows now: its rows, each with trailing blanks cut, joined by '\n'.
  std::string screen();
  // The pane's history and then its rows: everything the normal screen holds.
  std::string scrollback();
  // The pane's row y (from 0) as it shows now.
  std::string row(int y);
  std::string title();
  // The pane's terminal device, e.g. "/dev/pts/3": for stty -F while the program is stopped.
  std::string tty();
  // The terminal's cursor: column and row, from 0 at the top left.
  std::pair<int, int> cursor();
  // A tmux format for the pane, e.g. "#{cursor_flag}" (the cursor shows), "#{alternate_on}".
  std::string display(const std::string& format);

  // The pane's rows with the escape sequences of their colours and attributes.
  std::string screen_with_attributes();

  // Sends tmux key names ("Enter", "Escape", "BSpace", "C-c", "Up", "NPage", "F1", "a").
  void send_keys(const std::vector<std::string>& keys);
  // Pastes the text as tmux pastes a buffer: inside the marks of a bracketed paste when the
  // program has switched that mode on, as plain keys otherwise.
  void paste(const std::string& text);
  // Types the text literally.
  void type(const std::string& text);
  // Sends the bytes as the terminal would for a key, whatever tmux makes of its key names: an
  // escape sequence that tmux has no name for, or a key in the keypad's application mode.
  void send_bytes(const std::string& bytes);
  void resize(int columns, int rows);
  // Brings the stopped job back to the foreground and continues it (Start::job_control).
  void continue_job();
  // Closes the terminal: the tmux server ends, the pane's terminal goes away. wait_for_exit then
  // reads the exit code from the shell's note alone.
  void close_terminal();
  // What the program wrote to the terminal so far (Start::log_output).
  std::string output_log() const;
  // The process id of the program (the shell around it stays out of it); waits for it to start.
  pid_t program_pid();
  void signal_program(int signo);

  ::testing::AssertionResult wait_for_text(const std::string& text, double seconds = 10);
  ::testing::AssertionResult wait_for_title(const std::string& text, double seconds = 10);
  // Waits until done() holds; what names the condition in the failure message.
  ::testing::AssertionResult wait_until(const std::function<bool()>& done, const std::string& what,
                                        double seconds = 10);
  // Waits until the program has ended and its shell after it; code is its exit code.
  ::testing::AssertionResult wait_for_exit(int& code, double seconds = 10);

  // `stty -g` right before and right after the program.
  std::string stty_before() const;
  std::string stty_after() const;
  // Standard error of the program, when Start::stderr_to_file was set.
  std::string stderr_text() const;

 private:
  TmuxServer::Result tmux(const std::vector<std::string>& args);
  ::testing::AssertionResult failure(const std::string& what, double seconds);

  int columns_;
  int rows_;
  bool closed_ = false;
  TempDir files_;  // the socket and the files of the shell around the program
  TmuxServer server_;
  bool started_ = false;
};
