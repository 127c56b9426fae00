// SPDX-License-Identifier: MIT
// Waiting on the host: the one place where a program sleeps until a descriptor has input, so that
// a noted signal always ends the wait, also one that came just before it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

// What ended a wait for input.
enum class Woken {
  input,    // the descriptor has input, or has ended or failed (a read then tells which)
  watched,  // the watched descriptor has input
  signal,   // a signal came, or had been noted before the wait (the flag tells which)
  window,   // a window event came (a resize, a continue), or had been noted before the wait
  timeout,
};

// Sleeps in the kernel until fd has input, watched (unless -1: the terminal's keys) has input, a
// signal or a window event comes or had been noted, or timeout_ms have passed (-1: no limit).
// The signals that the run notes, and those of the window's events, are held back from the look
// at the flags until the sleep begins, so that one coming in between wakes it at once. A watched
// terminal that has hung up counts as SIGHUP.
Woken wait_for_input(int fd, int timeout_ms, int watched = -1);

// The terminal's keys, while the console runs on a terminal: every read watches them, and what
// is typed meanwhile goes into the console's key queue (a Ctrl+C then ends the run as it does at
// a console operation). The console sets them when it takes a terminal over, and clears them.
// take_typed also acts on the window's events noted meanwhile (a stop, a continue, a resize), so
// that a wait that they woke does not wake for them again.
struct KeyWatch {
  int fd = -1;                     // the terminal's keys; -1: none
  void (*take_typed)() = nullptr;  // takes what has been typed, without waiting
};
void watch_keys_while_reading(KeyWatch watch);

// --- a wait for another run or program ------------------------------------------------------

// How the console shows that a file operation waits for another run or program (one that holds
// the file, or a FIFO's other end): show puts a note up, clear takes it down. The console sets it
// while it runs on a terminal (the note takes the status line), and clears it; without it the
// note is one line on the error output, which leaves the stream's transcript as it is.
struct WaitNotice {
  void (*show)(const std::string& text) = nullptr;
  void (*clear)() = nullptr;
};
void show_waits_with(WaitNotice notice);

// The note of such a wait, shown for as long as this lives.
class WaitNote {
 public:
  explicit WaitNote(const std::string& text);
  ~WaitNote();
  WaitNote(const WaitNote&) = delete;
  WaitNote& operator=(const WaitNote&) = delete;

 private:
  void (*clear_)();  // of the notice that showed it
};

// How often such a wait looks again at what it waits for, when nothing can wake it for that.
constexpr int kWaitLookMs = 100;

// One pause of such a wait: sleeps until fd (unless -1) has input or timeout_ms have passed (-1:
// no limit), or the terminal's keys, a window event or a signal come. What is typed meanwhile
// goes into the console's key queue; a noted signal or a Ctrl+C typed at the terminal ends the
// run, as at a console operation. Returns what ended the sleep.
Woken pause_while_waiting(int fd, int timeout_ms);

// One read, the one read loop of the run time: before it, a noted signal or a Ctrl+C typed at
// the terminal ends the run; when the descriptor may have to wait for input (may_wait: a FIFO, a
// device, the stream console's keys), it is waited on first, the terminal's keys watched
// meanwhile. An interrupted read, or one that finds nothing yet, is tried again. Returns what
// read() returned otherwise.
ssize_t read_waiting(int fd, void* buffer, std::size_t count, bool may_wait);

// Writes all of text to a descriptor that is no data file (standard output or error): waits for
// room when it was left non-blocking, goes on after a signal. 0 when all was written, else the
// host's errno (EIO when the descriptor took nothing).
int write_standard(int fd, std::string_view text);
