// SPDX-License-Identifier: MIT
// The console window: the screen model, the key queue and the choice of backend.
#include "console/console.h"

#include <unistd.h>

#include <charconv>
#include <climits>
#include <cstdlib>

#include "console/characters.h"
#include "console/finish.h"
#include "console/key_queue.h"
#include "console/private/backend.h"
#include "console/stream_screen.h"
#include "runtime/numbers.h"
#include "runtime/signals.h"
#include "runtime/waiting.h"

namespace {

enum class Mode { closed, stream, terminal };

Mode mode = Mode::closed;
Screen screen;
KeyQueue typed_keys;
// Inside an operation that reads keys (a key, a line, a look for a key): the terminal's keys are
// taken only as the queue has room, so that a paste the line can hold is not cut. Outside, at a
// write or a file operation, all that was typed is taken and the queue's limit drops the rest.
bool reading_keys = false;

constexpr std::size_t kNumberRunMax = 32;

std::string own_path() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "console";
  return std::string(path, static_cast<std::size_t>(length));
}

// The program's name, as the one line that says why there is no window names it.
std::string own_name() {
  std::string path = own_path();
  return path.substr(path.rfind('/') + 1);
}

void take_key(TypedKey key) {
  if (key.code == 3 && !key.pasted) throw WindowClosed{true};  // Ctrl+C
  key_queue_push(typed_keys, static_cast<unsigned char>(key.code), key.pasted);
}

// Takes what the terminal has typed into the queue, without waiting.
void poll_terminal() {
  while (!reading_keys || typed_keys.count < kKeyQueueSize) {
    TypedKey key = terminal_read_key(screen, false);
    if (key.code < 0) return;
    take_key(key);
  }
}

// For the length of a key operation: keys taken as the queue has room, and the cursor shown
// while the operator types (a key or a line is read).
class ReadingKeys {
 public:
  explicit ReadingKeys(bool typing) : was_reading_(reading_keys) {
    reading_keys = true;
    if (typing && mode == Mode::terminal) terminal_cursor(true);
  }
  ~ReadingKeys() {
    reading_keys = was_reading_;
    if (!reading_keys && mode == Mode::terminal) terminal_cursor(false);
  }
  ReadingKeys(const ReadingKeys&) = delete;
  ReadingKeys& operator=(const ReadingKeys&) = delete;

 private:
  bool was_reading_;
};

void show_wait_on_terminal(const std::string& text) {
  terminal_note(screen, text);
}

void clear_wait_on_terminal() {
  terminal_note(screen, "");
}

// On a terminal, the file operations' reads watch its keys too: what is typed meanwhile goes
// into the queue, and a Ctrl+C ends the run as at a console operation. A wait for another run
// shows its note on the terminal's status line (on the stream, the run time writes it to the
// error output).
void set_mode(Mode to) {
  mode = to;
  bool terminal = mode == Mode::terminal;
  KeyWatch watch;
  if (terminal) watch = KeyWatch{STDIN_FILENO, poll_terminal};
  // The stream takes no keys meanwhile, but acts on the window's events of a terminal it reads.
  if (mode == Mode::stream) watch = KeyWatch{-1, stream_act_on_events};
  watch_keys_while_reading(watch);
  show_waits_with(terminal ? WaitNotice{show_wait_on_terminal, clear_wait_on_terminal}
                           : WaitNotice{});
}

// Says on standard error, in one line, why the terminal that the standard streams are on does
// not show the window.
void say_why_no_window(TerminalFit fit) {
  const char* term = std::getenv("TERM");
  std::string named = "TERM=" + shown_on_terminal(visible_text(term ? term : ""), false);
  std::string why;
  switch (fit) {
    case TerminalFit::term_unset:
      why = term ? "TERM is empty" : "TERM is not set";
      break;
    case TerminalFit::term_unknown:
      why = named + " is not in the terminal database";
      break;
    case TerminalFit::no_cursor:
      why = named + " cannot address the cursor";
      break;
    case TerminalFit::no_memory:
      why = "too little memory to run " + named;
      break;
    case TerminalFit::usable:
    case TerminalFit::no_terminal:
      why = "curses cannot run " + named;
      break;
  }
  write_standard(STDERR_FILENO, own_name() + ": " + why + "; the screen is shown as lines\n");
}

void open_window() {
  if (mode != Mode::closed) return;
  TerminalFit fit = terminal_fit();
  if (fit == TerminalFit::usable && terminal_open(own_path())) {
    set_mode(Mode::terminal);
    return;
  }
  if (fit != TerminalFit::no_terminal) say_why_no_window(fit);
  stream_open(STDIN_FILENO, STDOUT_FILENO);
  set_mode(Mode::stream);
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
  while (typed_keys.count == 0) {
    end_run_on_noted_signal();
    if (mode == Mode::stream) {
      stream_flush(screen);  // the rows show before the program waits for the operator
      TypedKey key = stream_read_key(screen);
      // The input has ended: the window is closed.
      if (key.code < 0) throw WindowClosed{false, 0, true};
      take_key(key);
    } else {
      TypedKey key = terminal_read_key(screen, true);
      if (key.code >= 0) take_key(key);
    }
  }
}

// Drops the pasted characters at the front of the queue: a paste is text for a line, never a
// key for a program that waits for one.
void drop_pasted_keys() {
  unsigned char key = 0;
  while (key_queue_first_pasted(typed_keys)) key_queue_pop(typed_keys, key);
}

// The next character, typed or pasted, once there is one.
TypedKey next_typed_key() {
  wait_for_key();
  unsigned char key = 0;
  bool pasted = false;
  key_queue_pop(typed_keys, key, &pasted);
  return {key, pasted};
}

bool all_ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The cells of a text: on a terminal as the character model has them (console/characters.h), on
// the stream the bytes as they are, for the programs that read it.
std::string cells_of(std::string_view text) {
  bool utf8 = mode == Mode::terminal && terminal_utf8();
  return text_to_cells(text, utf8);
}

void put_text(std::string_view text) {
  if (mode == Mode::terminal && !all_ascii(text)) {
    screen_write(screen, cells_of(text));
  } else {
    screen_write(screen, text);
  }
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
  if (width > 0) {
    std::size_t cells = all_ascii(text) ? text.size() : cells_of(text).size();
    if (cells < static_cast<std::size_t>(width)) {
      put_text(std::string(static_cast<std::size_t>(width) - cells, ' '));  // blanks on the left
    }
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

int console_cursor_column() {
  return screen.x;
}

int console_cursor_row() {
  return screen.y;
}

bool console_wait_for_key() {
  open_window();
  ReadingKeys reading(false);
  show();
  drop_pasted_keys();
  if (typed_keys.count == 0 && mode == Mode::stream) {
    // Keys are read only when one is wanted; a stream has no other events to wait for.
    wait_for_key();
  } else if (typed_keys.count == 0) {
    // Sleeps until the terminal has something: a loop that waits for a key costs nothing while
    // the operator does nothing, and a window event is still handled at once.
    TypedKey key = terminal_read_key(screen, true);
    if (key.code >= 0) take_key(key);
    end_run_on_noted_signal();
  }
  drop_pasted_keys();
  return typed_keys.count > 0;
}

char console_read_key() {
  open_window();
  ReadingKeys reading(true);
  show();
  while (true) {
    TypedKey key = next_typed_key();
    if (!key.pasted) return static_cast<char>(key.code);
  }
}

namespace {

// Moves the whole characters at the start of typed into the line and echoes each, one cell; a
// character the line has no room for is dropped whole. The start of a character that more bytes
// may complete stays in typed.
void take_typed(std::string& line, std::string& typed, bool utf8) {
  while (!typed.empty()) {
    FirstCharacter first = first_character(typed, utf8);
    if (first.incomplete) return;
    if (line.size() + first.size <= kConsoleLineMax) {
      line.append(typed, 0, first.size);
      console_write(std::string_view(typed).substr(0, first.size));
    }
    typed.erase(0, first.size);
  }
}

// Takes back the cell of the echo before the cursor: on the row above, at its end, when the
// echo wrapped there.
void take_back_cell() {
  if (screen.x == 1 && screen.y > 1) {
    console_goto(kScreenWidth, screen.y - 1);
    console_clear_eol();
  } else {
    console_write("\b");
  }
}

}  // namespace

std::string console_read_line(std::size_t max) {
  open_window();
  ReadingKeys reading(true);
  show();
  const bool terminal = mode == Mode::terminal;
  const bool utf8 = terminal ? terminal_utf8() : stream_utf8();
  std::string line;
  std::string typed;  // the bytes of a character begun, not yet whole
  while (true) {
    TypedKey key = next_typed_key();
    unsigned char c = static_cast<unsigned char>(key.code);
    if (key.pasted && c < 32) continue;  // a paste's line ends and controls do not end the line
    if (c == '\r') break;
    if (c == '\b') {
      if (!typed.empty()) {
        typed.clear();  // the character begun was never shown
      } else if (!line.empty()) {
        std::size_t size = last_character_size(line, utf8);
        line.resize(line.size() - size);
        // On the terminal a character is one cell; on the stream each of its bytes is one.
        for (std::size_t cell = 0; cell < (terminal ? 1 : size); ++cell) take_back_cell();
      }
    } else if (c >= 32) {
      typed += static_cast<char>(c);
      take_typed(line, typed, utf8);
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
  typed_keys = KeyQueue{};
  noted_signal = 0;
  set_error_output(err_fd);
}

// --- used by the program entry ----------------------------------------------------------------

namespace {

void finish(bool mark_inactive) {
  if (mode == Mode::terminal) {
    if (mark_inactive) {
      terminal_show(screen);
      terminal_wait_inactive(screen);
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
  if (mode == Mode::stream) stream_abandon();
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
