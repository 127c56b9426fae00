// The console window: the screen model, the key queue and the choice of backend.
#include "console/console.h"

#include <unistd.h>

#include <charconv>
#include <climits>

#include "console/finish.h"
#include "console/key_queue.h"
#include "console/private/backend.h"
#include "runtime/numbers.h"
#include "runtime/signals.h"
#include "runtime/waiting.h"

namespace {

enum class Mode { closed, stream, terminal };

Mode mode = Mode::closed;
Screen screen;
KeyQueue keys;

constexpr std::size_t kNumberRunMax = 32;

std::string own_path() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "console";
  return std::string(path, static_cast<std::size_t>(length));
}

void take_key(int key) {
  if (key == 3) throw WindowClosed{true};  // Ctrl+C
  key_queue_push(keys, static_cast<unsigned char>(key));
}

// Takes what the terminal has typed into the queue, without waiting.
void poll_terminal() {
  int key;
  while ((key = terminal_read_key(screen, 0)) >= 0) take_key(key);
}

// On a terminal, the file operations' reads watch its keys too: what is typed meanwhile goes
// into the queue, and a Ctrl+C ends the run as at a console operation.
void set_mode(Mode to) {
  mode = to;
  watch_keys_while_reading(mode == Mode::terminal ? KeyWatch{STDIN_FILENO, poll_terminal}
                                                  : KeyWatch{});
}

void open_window() {
  if (mode != Mode::closed) return;
  if (terminal_usable() && terminal_open(own_path())) {
    set_mode(Mode::terminal);
  } else {
    stream_open(STDIN_FILENO, STDOUT_FILENO);
    set_mode(Mode::stream);
  }
}

// Shows what the last operation changed and handles the window's events.
void show() {
  if (mode == Mode::stream) {
    stream_show(screen);
  } else {
    terminal_show(screen);
    poll_terminal();
  }
  end_run_on_noted_signal();  // one noted since the last console operation
}

// Waits until the queue holds a key.
void wait_for_key() {
  while (keys.count == 0) {
    end_run_on_noted_signal();
    if (mode == Mode::stream) {
      stream_flush(screen);  // the rows show before the program waits for the operator
      int key = stream_read_byte();
      if (key < 0) throw WindowClosed{false};  // the input has ended: the window is closed
      take_key(key);
    } else {
      int key = terminal_read_key(screen, -1);
      if (key >= 0) take_key(key);
    }
  }
}

void put_text(std::string_view text) {
  screen_write(screen, text);
  if (mode != Mode::terminal) return;
  for (char c : text) {
    if (c == '\a') terminal_beep();
  }
}

}  // namespace

void console_clear() {
  open_window();
  screen_clear(screen);
  show();
}

void console_goto(int x, int y) {
  open_window();
  screen_goto(screen, x, y);
  show();
}

void console_clear_eol() {
  open_window();
  screen_clear_eol(screen);
  show();
}

void console_write(std::string_view text, int width) {
  open_window();
  if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
    put_text(
        std::string(static_cast<std::size_t>(width) - text.size(), ' '));  // blanks on the left
  }
  put_text(text);
  show();
}

void console_write_char(char c, int width) {
  console_write(std::string_view(&c, 1), width);
}

void console_write_number(long long value, int width) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  console_write(std::string_view(digits, static_cast<std::size_t>(end - digits)), width);
}

void console_end_line() {
  console_write("\r");
}

void console_write_line(std::string_view text) {
  open_window();
  put_text(text);
  put_text("\r");
  show();
}

bool console_key_pressed() {
  open_window();
  show();
  if (keys.count == 0 && mode == Mode::stream) {
    // Keys are read only when one is wanted; a stream has no other events to wait for.
    wait_for_key();
  } else if (keys.count == 0) {
    int key = terminal_read_key(screen, 20);
    if (key >= 0) take_key(key);
    end_run_on_noted_signal();
  }
  return keys.count > 0;
}

char console_read_key() {
  open_window();
  show();
  wait_for_key();
  unsigned char key = 0;
  key_queue_pop(keys, key);
  return static_cast<char>(key);
}

std::string console_read_line(std::size_t max) {
  std::string line;
  while (true) {
    unsigned char c = static_cast<unsigned char>(console_read_key());
    if (c == '\r') break;
    if (c == '\b') {
      if (!line.empty()) {
        line.pop_back();
        console_write("\b");
      }
    } else if (c >= 32 && line.size() < kConsoleLineMax) {
      line += static_cast<char>(c);
      console_write(std::string_view(reinterpret_cast<const char*>(&c), 1));
    }
  }
  console_end_line();
  if (line.size() > max) line.resize(max);
  return line;
}

std::uint64_t console_read_number(Place place) {
  while (true) {
    std::string line = console_read_line(kConsoleLineMax);
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;  // blanks and empty lines are passed over
    std::size_t end = line.find_first_of(" \t", start);
    if (end == std::string::npos) end = line.size();
    std::string run = line.substr(start, std::min(end - start, kNumberRunMax));
    std::optional<std::uint64_t> value = text_to_number(run);
    if (!value) {
      run_error(kNotANumber, place, "the typed text \"" + run + "\" is not a whole number");
    }
    return *value;
  }
}

const Screen& console_screen() {
  return screen;
}

void console_use_stream(int in_fd, int out_fd, int err_fd) {
  stream_open(in_fd, out_fd);
  set_mode(Mode::stream);
  screen_reset(screen);
  keys = KeyQueue{};
  noted_signal = 0;
  set_error_output(err_fd);
}

// --- used by the program entry ----------------------------------------------------------------

namespace {

void finish(bool mark_inactive) {
  if (mode == Mode::terminal) {
    if (mark_inactive) {
      terminal_show(screen);
      terminal_wait_inactive(screen, own_path());
    }
    terminal_close(screen);
  } else if (mode == Mode::stream) {
    stream_close(screen);
  }
  set_mode(Mode::closed);
}

}  // namespace

void console_finish_inactive() {
  finish(true);
}

void console_finish_at_once() {
  finish(false);
}

void console_finish_without_memory() {
  if (mode == Mode::terminal) terminal_abandon();
  set_mode(Mode::closed);
}

void console_finish_error(const std::string& line1, const std::string& line2) {
  if (mode == Mode::closed && terminal_usable() && terminal_open(own_path())) {
    set_mode(Mode::terminal);
  }
  if (mode == Mode::terminal) {
    terminal_show(screen);
    terminal_error_box(screen, line1, line2);
    terminal_close(screen);
  } else if (mode == Mode::stream) {
    stream_close(screen);
  }
  set_mode(Mode::closed);
}
