// SPDX-License-Identifier: MIT
// The stream console: rows go to standard output as they leave the screen, gathered into large
// pieces, and keys are the bytes of standard input.
#include <unistd.h>

#include <algorithm>

#include "console/private/backend.h"
#include "runtime/waiting.h"

namespace {

int input = STDIN_FILENO;
int output = STDOUT_FILENO;
unsigned char pending[kScreenWidth];  // bytes read but not yet taken as keys
int pending_pos = 0;
int pending_len = 0;
bool after_cr = false;  // a line feed right after a carriage return belongs to it

}  // namespace

void stream_open(int in_fd, int out_fd) {
  input = in_fd;
  output = out_fd;
  pending_pos = pending_len = 0;
  after_cr = false;
}

void stream_show(Screen& screen) {
  std::fill(std::begin(screen.dirty), std::end(screen.dirty), false);
  if (screen.departed.size() >= kStreamPiece) stream_flush(screen);
}

void stream_flush(Screen& screen) {
  if (screen.departed.empty()) return;
  write_standard(output, screen.departed);  // when nobody reads the stream, the run goes on
  screen.departed.clear();
}

int stream_read_byte() {
  while (true) {
    if (pending_pos == pending_len) {
      ssize_t got = read_waiting(input, pending, sizeof pending, true);
      if (got <= 0) return -1;
      pending_pos = 0;
      pending_len = static_cast<int>(got);
    }
    unsigned char c = pending[pending_pos++];
    bool was_cr = after_cr;
    after_cr = c == '\r';
    if (c == '\n' && was_cr) continue;
    return c == '\n' ? '\r' : c;
  }
}

void stream_close(Screen& screen) {
  screen_depart_all(screen);
  stream_flush(screen);
  screen_reset(screen);
}
