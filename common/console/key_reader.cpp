// SPDX-License-Identifier: MIT
// Keys read from a terminal as it sends them.
#include "console/key_reader.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "runtime/signals.h"
#include "runtime/waiting.h"

namespace {

using Clock = KeyReader::Clock;

std::chrono::milliseconds wait_of(const KeyReader& reader) {
  switch (decode_key_wait(reader.decoder)) {
    case KeyWait::escape:
      return std::chrono::milliseconds(reader.escape_wait_ms);
    case KeyWait::paste:
      return std::chrono::milliseconds(kPasteWaitMs);
    case KeyWait::none:
      break;
  }
  return std::chrono::milliseconds(0);
}

// True when the terminal has hung up: no key can come any more.
bool hung_up(int fd) {
  pollfd input{fd, POLLIN, 0};
  return poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Reads what the terminal has sent, without waiting; false when nothing came. Bytes that come
// after the escape wait are no part of the Enter before them. A terminal that refuses the read
// (EIO: it has gone, or the program runs in the background of one that has no shell for it)
// gives no key any more: the window counts as closed.
bool read_input(KeyReader& reader) {
  ssize_t got;
  do {
    got = read(reader.fd, reader.input, sizeof reader.input);
  } while (got < 0 && errno == EINTR && noted_signal == 0);
  if (got < 0 && errno == EIO) noted_signal = SIGHUP;
  if (got <= 0) return false;
  Clock::time_point now = Clock::now();
  if (now - reader.read_at >= std::chrono::milliseconds(reader.escape_wait_ms)) {
    decode_key_pause(reader.decoder);
  }
  reader.read_at = now;
  reader.pos = 0;
  reader.len = static_cast<std::size_t>(got);
  return true;
}

}  // namespace

void key_reader_start(KeyReader& reader, int fd) {
  reader = KeyReader{};
  reader.fd = fd;
  reader.escape_wait_ms = escape_wait_ms(std::getenv("ESCDELAY"));
}

bool key_reader_next(KeyReader& reader, Key& key) {
  while (true) {
    if (reader.pos == reader.len && !read_input(reader)) {
      return decode_key_wait(reader.decoder) != KeyWait::none &&
             Clock::now() - reader.byte_at >= wait_of(reader) &&
             decode_key_timeout(reader.decoder, key);
    }
    unsigned char byte = reader.input[reader.pos++];
    if (decode_key_byte(reader.decoder, byte, key)) return true;
    reader.byte_at = Clock::now();
  }
}

bool key_reader_idle(const KeyReader& reader) {
  return reader.pos == reader.len && decode_key_wait(reader.decoder) == KeyWait::none;
}

void key_reader_sleep(KeyReader& reader) {
  int timeout_ms = -1;
  if (decode_key_wait(reader.decoder) != KeyWait::none) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        reader.byte_at + wait_of(reader) - Clock::now());
    timeout_ms = std::max(static_cast<int>(left.count()) + 1, 0);
  }
  if (wait_for_input(reader.fd, timeout_ms) == Woken::input && hung_up(reader.fd)) {
    noted_signal = SIGHUP;
  }
}

void key_reader_drop(KeyReader& reader) {
  tcflush(reader.fd, TCIFLUSH);
  reader.pos = reader.len = 0;
  reader.decoder = KeyDecoder{};
}
