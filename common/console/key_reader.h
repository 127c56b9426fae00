// SPDX-License-Identifier: MIT
// Keys read from a terminal as it sends them: its bytes taken without waiting (the terminal's
// VMIN is 0), told apart by terminal_keys, the escape wait measured between the reads. The
// terminal console and the stream on a terminal both read their keys through it.
#pragma once

#include <chrono>
#include <cstddef>

#include "console/terminal_keys.h"

struct KeyReader {
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t kInput = 256;  // bytes read at a time; the rest wait in the terminal
  int fd = -1;
  int escape_wait_ms = kEscapeWaitMs;
  unsigned char input[kInput];
  std::size_t pos = 0;
  std::size_t len = 0;
  KeyDecoder decoder;
  Clock::time_point byte_at;  // when the last byte of what is under way came
  Clock::time_point read_at;  // when the last read that brought bytes was made
};

// Starts reading fd, with the escape wait of ESCDELAY.
void key_reader_start(KeyReader& reader, int fd);

// The next key from what the terminal has sent, without waiting: false when it has sent no
// whole key. What is under way ends once its wait has passed with nothing after it.
bool key_reader_next(KeyReader& reader, Key& key);

// True when every byte read has been taken and nothing is under way.
bool key_reader_idle(const KeyReader& reader);

// Sleeps until the terminal has input, a window event or a signal comes, or the wait of what is
// under way ends. A hang-up counts as SIGHUP.
void key_reader_sleep(KeyReader& reader);

// Drops every key typed so far, in the terminal and here.
void key_reader_drop(KeyReader& reader);
