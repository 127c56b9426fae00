// SPDX-License-Identifier: MIT
// The stream console: rows go to standard output as they leave the screen, gathered into large
// pieces, and keys are the bytes of standard input. On a terminal that the console cannot run
// as its window, keys come raw and are told apart as on the terminal console, the screen is
// written before every wait for a key, and bytes a terminal may take as controls are escaped.
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "console/key_reader.h"
#include "console/private/backend.h"
#include "console/stream_screen.h"
#include "runtime/signals.h"
#include "runtime/waiting.h"

namespace {

int input = STDIN_FILENO;
int output = STDOUT_FILENO;
unsigned char pending[kScreenWidth];  // bytes read but not yet taken as keys
int pending_pos = 0;
int pending_len = 0;
bool after_cr = false;  // a line feed right after a carriage return belongs to it

bool output_terminal = false;  // standard output is a terminal
bool utf8 = false;             // and the operator's locale encodes in UTF-8
ShownScreen shown;

bool raw_keys = false;  // the keys are read raw from a terminal
termios found_modes;    // the terminal's modes as found, put back at the end and at a stop
KeyReader keys;

bool locale_is_utf8() {
  locale_t locale = newlocale(LC_CTYPE_MASK, "", nullptr);
  if (!locale) return false;
  bool is_utf8 = std::strcmp(nl_langinfo_l(CODESET, locale), "UTF-8") == 0;
  freelocale(locale);
  return is_utf8;
}

// The terminal's modes for raw keys: no line editing, echo or signals from keys, carriage
// return kept, reads that give what has come without waiting (the waits sleep in the runtime's
// wait); output as it was, so that a line feed still ends a line.
void set_raw_modes() {
  termios modes = found_modes;
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  modes.c_cc[VMIN] = 0;
  modes.c_cc[VTIME] = 0;
  tcsetattr(input, TCSANOW, &modes);
}

void give_modes_back() {
  if (raw_keys) tcsetattr(input, TCSANOW, &found_modes);
}

void give_modes_back_at_exit() {
  give_modes_back();
}

// Writes to standard output; a terminal that has gone away counts as the window closed, other
// outputs that take nothing let the run go on.
void write_out(std::string_view text) {
  int e = write_standard(output, text);
  if (e == EIO && output_terminal) noted_signal = SIGHUP;
}

// Before a wait for a key: the screen as it stands, on a terminal.
void show_screen(Screen& screen) {
  if (!output_terminal) return;
  stream_flush(screen);
  write_out(screen_update(screen, shown, utf8));
}

bool input_waiting() {
  pollfd in{input, POLLIN, 0};
  return poll(&in, 1, 0) > 0;
}

TypedKey raw_key(Screen& screen) {
  while (true) {
    stream_act_on_events();
    end_run_on_noted_signal();
    Key key;
    if (key_reader_next(keys, key)) {
      if (key.kind != KeyKind::character) continue;  // the stream has no view to move
      int code = key.char_code == 127 && !key.pasted ? 8 : key.char_code;  // the Backspace key
      return {code, key.pasted};
    }
    if (key_reader_idle(keys)) show_screen(screen);
    key_reader_sleep(keys);
  }
}

}  // namespace

void stream_open(int in_fd, int out_fd) {
  input = in_fd;
  output = out_fd;
  pending_pos = pending_len = 0;
  after_cr = false;
  output_terminal = isatty(out_fd) != 0;
  utf8 = output_terminal && locale_is_utf8();
  shown = ShownScreen{};
  raw_keys = output_terminal && isatty(in_fd) != 0 && tcgetattr(in_fd, &found_modes) == 0;
  if (!raw_keys) return;
  note_window_events(true);
  set_raw_modes();
  key_reader_start(keys, in_fd);
  static bool hooked = false;
  if (!hooked) std::atexit(give_modes_back_at_exit);
  hooked = true;
}

bool stream_utf8() {
  return raw_keys && utf8;
}

void stream_act_on_events() {
  if (!raw_keys) return;
  noted_resize = 0;
  if (noted_stop != 0) {
    noted_stop = 0;
    give_modes_back();
    stop_process();
    noted_continue = 1;
  }
  if (noted_continue != 0) {
    noted_continue = 0;
    set_raw_modes();
    shown.valid = false;  // the shell may have written meanwhile: the screen is written anew
  }
}

void stream_show(Screen& screen) {
  std::fill(std::begin(screen.dirty), std::end(screen.dirty), false);
  stream_act_on_events();
  if (screen.departed.size() >= kStreamPiece) stream_flush(screen);
}

void stream_flush(Screen& screen) {
  if (screen.departed.empty()) return;
  if (output_terminal) {
    write_out(screen_rows_follow(shown) + shown_on_terminal(screen.departed, utf8));
  } else {
    write_standard(output, screen.departed);  // when nobody reads the stream, the run goes on
  }
  screen.departed.clear();
}

TypedKey stream_read_key(Screen& screen) {
  if (raw_keys) return raw_key(screen);
  while (true) {
    if (pending_pos == pending_len) {
      if (!input_waiting()) show_screen(screen);
      ssize_t got = read_waiting(input, pending, sizeof pending, true);
      if (got <= 0) return {};
      pending_pos = 0;
      pending_len = static_cast<int>(got);
    }
    unsigned char c = pending[pending_pos++];
    bool was_cr = after_cr;
    after_cr = c == '\r';
    if (c == '\n' && was_cr) continue;
    return {c == '\n' ? '\r' : c, false};
  }
}

void stream_close(Screen& screen) {
  screen_depart_all(screen);
  stream_flush(screen);
  screen_reset(screen);
  stream_abandon();
}

void stream_abandon() {
  give_modes_back();
  if (raw_keys) note_window_events(false);
  raw_keys = false;
}
