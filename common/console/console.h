// SPDX-License-Identifier: MIT
// The console window: one 80x25 screen and a key queue, shown on a terminal or streamed as text.
// The window opens at the first console operation; window events (keys, resize, a request to
// close, Ctrl+C) are handled only inside these operations.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "runtime/run_end.h"

constexpr std::size_t kConsoleLineMax = 126;

// A console operation ends the run with WindowClosed (runtime/run_end.h) when the window is
// closed (stream input ended, a hang-up, SIGTERM) or Ctrl+C is typed, and when another signal
// that ends a process was noted.

void console_clear();
void console_goto(int x, int y);
void console_clear_eol();
void console_write(std::string_view text, int width = 0);
void console_write_char(char c, int width = 0);
void console_write_number(long long value, int width = 0);
void console_end_line();
void console_write_line(std::string_view text);

// The cursor's column (1..80) and row (1..25).
int console_cursor_column();
int console_cursor_row();

// A line typed by the operator: characters 32..255 echoed and kept (126 at most), backspace takes
// the last one back (up to the end of the row above when the echo wrapped), Enter ends it; a
// paste is its text, its line ends and control bytes left out. The result is cut to max
// characters.
std::string console_read_line(std::size_t max);

// A whole number typed by the operator: blanks and empty lines are passed over, the next run of
// non-blanks (32 at most) is the number, the rest of the line is dropped. A run that is not a
// number is error 106 at place. The value is kept modulo 2^64; callers keep its low bits.
std::uint64_t console_read_number(Place place);

// Waits until a key is typed or a window event comes (at once when a typed character already
// waits); true when a typed character waits in the queue, false when only a key that gives no
// character (a view key), a paste or an event came.
bool console_wait_for_key();

// Waits for a typed character and takes it; pasted characters are dropped, a paste is no key.
char console_read_key();

// The screen as it stands (for tests and the backends).
const Screen& console_screen();

// For tests that run a program's steps in-process: from now on the stream console on these
// descriptors (keys from in_fd, rows to out_fd, the error stop's lines to err_fd), with a blank
// screen, an empty key queue and no signal pending.
void console_use_stream(int in_fd, int out_fd, int err_fd);
