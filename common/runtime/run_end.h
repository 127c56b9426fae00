// SPDX-License-Identifier: MIT
// How a run ends before its steps are done, in one place: the run-time error stop, the window
// closed, and a normal end from inside a step. Each is carried from where it happens to the
// program entry, which ends the console and the process accordingly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/error_numbers.h"

// Where a check sits: the program step and the check within it, shown as XXXX:YYYY.
struct Place {
  std::uint16_t step;
  std::uint16_t check;
};

// The run-time error stop: a failed check ends the program with an error number, a fixed place
// and a plain reason; the exit code is the number. Unwinding it never writes: line files keep
// their buffers unwritten, record files are not closed by it.
struct RunErrorStop {
  int number;
  Place place;
  std::string reason;
};

// Ends the running program with the run-time error stop.
[[noreturn]] void run_error(int number, Place place, std::string reason);

// The window was closed (stream input ended, a hang-up, SIGTERM) or Ctrl+C typed, at a console
// operation or at a file operation's read: exit code 255. Any other signal that ends a process
// ends the run the same way, and the program entry then ends the process by that signal.
struct WindowClosed {
  bool interrupted;  // Ctrl+C or SIGINT: the window is marked inactive first
  int signal = 0;    // the signal that ends the process once the terminal is given back, or 0
  bool input_ended = false;  // the stream console's standard input ended where a key was wanted
};

constexpr int kWindowClosedExit = 255;

// A normal end from inside a step, as if the program's steps had run to their end: exit code 0.
struct NormalEnd {};

[[noreturn]] void end_program();

// "Runtime error NNN at XXXX:YYYY."
std::string run_error_line(int number, Place place);

// The second line as the error stop shows it: every control byte (below 32, and 127) written as
// \xHH, so that a name or a settings line never reaches a terminal raw.
std::string visible_text(std::string_view text);

// Where the error stop writes its two lines: standard error unless a test said else.
int error_output();
void set_error_output(int fd);
