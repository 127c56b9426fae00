// SPDX-License-Identifier: MIT
// The keys of the stream console written a second time.
#include "stream_keys.h"

// Turns a byte string into keys, with pos and after_cr carrying the reading place from call to
// call. A key read by test() stays in waiting until take() hands it out, and line_input() builds
// its line from take() alone.
int StreamKeys::next() {
  while (pos < bytes.size()) {
    unsigned char c = static_cast<unsigned char>(bytes[pos++]);
    bool was_cr = after_cr;
    after_cr = c == '\r';
    // The CR before it was already returned as Enter, so CR LF gives one key, while LF LF gives
    // two.
    if (c == '\n' && was_cr) continue;
    return c == '\n' ? '\r' : c;
  }
  return -1;
}

int StreamKeys::take() {
  int key = waiting >= 0 ? waiting : next();
  waiting = -1;
  return key == 3 ? -1 : key;
}

bool StreamKeys::test() {
  if (waiting < 0) waiting = next();
  // A 3 stays in waiting, so further tests stay false until take() consumes it.
  return waiting >= 0 && waiting != 3;
}

bool line_input(StreamKeys& keys, std::string& line,
                const std::function<void(unsigned char)>& echo) {
  auto show = [&](unsigned char c) {
    if (echo) echo(c);
  };
  line.clear();
  while (true) {
    int key = keys.take();
    if (key < 0) return false;
    if (key == '\r') break;
    if (key == '\b') {
      if (!line.empty()) {
        line.pop_back();
        show('\b');
      }
    } else if (key >= 32 && line.size() < 126) {
      line += static_cast<char>(key);
      show(static_cast<unsigned char>(key));
    }
  }
  show('\r');
  return true;
}
