// SPDX-License-Identifier: MIT
// The keys of the stream console written a second time: the bytes of standard input, a line
// feed or CR and line feed as one Enter, Ctrl+C and the end of the input closing the window; and
// the line input they make.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

struct StreamKeys {
  std::string bytes;
  std::size_t pos = 0;
  bool after_cr = false;
  int waiting = -1;  // a key that a key test has read and nobody has taken yet

  // The next key of the input, or -1 when it has ended.
  int next();
  // A key for the program; -1 when the window closes instead (the input ended, or Ctrl+C).
  int take();
  // A key test: true when a key waits; false when the window closes instead.
  bool test();
};

// A line typed by the operator: characters from 32 kept (126 at most), backspace takes the last
// one back, Enter ends it; echo gets every byte shown (the kept ones, backspace, the line end).
// False when the window closed first.
bool line_input(StreamKeys& keys, std::string& line,
                const std::function<void(unsigned char)>& echo = {});
