// The terminal console: the 80x25 screen kept in a curses pad and shown at the top left of the
// terminal, keys read back raw, the inactive mark, the error box and the way back to the shell.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <locale.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/private/backend.h"
#include "runtime/signals.h"

namespace {

using Clock = std::chrono::steady_clock;

// The longest a wait for input goes without looking at the signal flag.
constexpr int kWaitSliceMs = 50;
// Writes that come within a frame of the last drawing are drawn together with the next one, at
// the first write after the frame or when the console waits: a run of thousands of lines costs
// a few drawings, not thousands.
constexpr auto kFrame = std::chrono::milliseconds(20);
// Between writes, the terminal's input is looked at once in this time at most.
constexpr auto kKeyLook = std::chrono::milliseconds(10);
// Curses waits this long after an Esc for the rest of an escape sequence.
constexpr int kEscapeDelayMs = 50;

const char* const kStopMark = "(X)";
const char* const kOkButton = "[ OK ]";

// Signals whose handling curses may take over while it runs the terminal.
const int kCursesSignals[] = {SIGINT, SIGTERM, SIGTSTP, SIGWINCH};

struct Terminal {
  bool open = false;
  SCREEN* curses = nullptr;
  WINDOW* pad = nullptr;      // the 80x25 screen
  WINDOW* box = nullptr;      // the error box while it is shown
  locale_t locale = nullptr;  // the operator's, for the terminal's character set
  cchar_t glyphs[256];        // how each byte of a cell appears
  struct sigaction saved_signals[std::size(kCursesSignals)];
  bool stale[kScreenHeight];  // rows changed since they were last drawn into the pad
  bool cursor_shown = false;
  Clock::time_point drawn_at;   // of the last drawing
  Clock::time_point looked_at;  // of the last look at the input
  bool input_drained = true;    // that look found no more keys
  int top = 0;                  // the view's first row and column of the screen, from 0
  int left = 0;
  int drawn_top = -1;
  int drawn_left = -1;
  int drawn_x = 0;  // the cursor at the last drawing
  int drawn_y = 0;
  bool inactive = false;
  std::string status;
  bool boxed = false;
  std::string box_line1;
  std::string box_line2;
  const Screen* screen = nullptr;  // the one shown, for the exit hook
};

Terminal term;

// The program keeps the C locale (its texts are bytes); curses alone works in the operator's
// locale, which tells it how the terminal encodes characters.
class CursesLocale {
 public:
  CursesLocale() : saved_(uselocale(term.locale ? term.locale : LC_GLOBAL_LOCALE)) {}
  ~CursesLocale() { uselocale(saved_); }
  CursesLocale(const CursesLocale&) = delete;
  CursesLocale& operator=(const CursesLocale&) = delete;

 private:
  locale_t saved_;
};

void write_tty(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t put = write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;  // the terminal is gone
    done += static_cast<std::size_t>(put);
  }
}

// Sets the window title (OSC 2), leaving out control bytes that would end the sequence early.
void set_title(const std::string& title) {
  std::string text = "\033]2;";
  for (char c : title) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b >= 32 && b != 127) text += c;
  }
  text += '\a';
  write_tty(text);
}

// Bytes 32 to 126 are themselves, 160 to 255 their Latin-1 characters; what the terminal cannot
// show (127 to 159, or a character outside its character set) appears as '?'.
void make_glyphs() {
  for (int b = 0; b < 256; ++b) {
    wchar_t shown[2] = {L'?', L'\0'};
    if (b < 32) {
      shown[0] = L' ';
    } else if (b < 127) {
      shown[0] = static_cast<wchar_t>(b);
    } else if (b >= 160) {
      char bytes[MB_LEN_MAX];
      std::mbstate_t state{};
      if (wcrtomb(bytes, static_cast<wchar_t>(b), &state) != static_cast<std::size_t>(-1)) {
        shown[0] = static_cast<wchar_t>(b);
      }
    }
    setcchar(&term.glyphs[b], shown, A_NORMAL, 0, nullptr);
  }
}

// Text on one row of a window, one cell a byte, cut at the window's right edge.
void put_text(WINDOW* win, int y, int x, const std::string& text, attr_t attributes) {
  int room = getmaxx(win) - x;
  if (y < 0 || y >= getmaxy(win) || x < 0 || room <= 0) return;
  int count = std::min(room, static_cast<int>(text.size()));
  std::vector<cchar_t> cells(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    cells[static_cast<std::size_t>(i)] =
        term.glyphs[static_cast<unsigned char>(text[static_cast<std::size_t>(i)])];
    cells[static_cast<std::size_t>(i)].attr |= attributes;
  }
  mvwadd_wchnstr(win, y, x, cells.data(), count);
}

void draw_row(const Screen& screen, int row) {
  cchar_t cells[kScreenWidth];
  for (int x = 0; x < kScreenWidth; ++x) {
    cells[x] = term.glyphs[static_cast<unsigned char>(screen.cells[row][x])];
  }
  mvwadd_wchnstr(term.pad, row, 0, cells, kScreenWidth);
}

// --- the view ---------------------------------------------------------------------------------

// The status line takes the terminal row below the screen, or the view's bottom row when the
// terminal has no row to spare.
int status_row() {
  return LINES > kScreenHeight ? kScreenHeight : LINES - 1;
}

int view_rows() {
  int rows = std::min(LINES, kScreenHeight);
  if (term.inactive && LINES <= kScreenHeight) --rows;
  return std::max(rows, 0);
}

int view_cols() {
  return std::max(std::min(COLS, kScreenWidth), 0);
}

void clamp_view() {
  term.top = std::clamp(term.top, 0, kScreenHeight - view_rows());
  term.left = std::clamp(term.left, 0, kScreenWidth - view_cols());
}

// Scrolls the view as little as it takes to show the cursor.
void follow_cursor(const Screen& screen) {
  int row = screen.y - 1;
  int col = screen.x - 1;
  if (row < term.top) term.top = row;
  if (row >= term.top + view_rows()) term.top = row - view_rows() + 1;
  if (col < term.left) term.left = col;
  if (col >= term.left + view_cols()) term.left = col - view_cols() + 1;
  clamp_view();
}

// Copies the view of the pad to the next update.
void stage_view() {
  clamp_view();
  if (term.top != term.drawn_top || term.left != term.drawn_left) {
    touchwin(term.pad);  // a moved view shows rows that did not change
    term.drawn_top = term.top;
    term.drawn_left = term.left;
  }
  if (view_rows() > 0 && view_cols() > 0) {
    pnoutrefresh(term.pad, term.top, term.left, 0, 0, view_rows() - 1, view_cols() - 1);
  }
}

// The view keys move the view; true when the key was one of them.
bool move_view(int key) {
  switch (key) {
    case KEY_UP:
      --term.top;
      break;
    case KEY_DOWN:
      ++term.top;
      break;
    case KEY_LEFT:
      --term.left;
      break;
    case KEY_RIGHT:
      ++term.left;
      break;
    case KEY_PPAGE:
      term.top -= std::max(view_rows(), 1);
      break;
    case KEY_NPAGE:
      term.top += std::max(view_rows(), 1);
      break;
    case KEY_HOME:
      term.top = term.left = 0;
      break;
    case KEY_END:
      term.top = kScreenHeight;
      term.left = 0;
      break;
    default:
      return false;
  }
  stage_view();
  doupdate();
  return true;
}

// Draws the stale rows and the cursor into the pad; the view follows the cursor when anything
// changed, so that a write shows where it went.
void render(const Screen& screen) {
  bool changed = screen.x != term.drawn_x || screen.y != term.drawn_y;
  for (int row = 0; row < kScreenHeight; ++row) {
    if (!term.stale[row]) continue;
    draw_row(screen, row);
    term.stale[row] = false;
    changed = true;
  }
  term.drawn_x = screen.x;
  term.drawn_y = screen.y;
  if (changed) follow_cursor(screen);
  wmove(term.pad, screen.y - 1, screen.x - 1);
}

// Shows on the terminal what the screen holds now.
void draw(const Screen& screen) {
  render(screen);
  stage_view();
  doupdate();
  term.drawn_at = Clock::now();
}

// --- the error box ----------------------------------------------------------------------------

// The text cut into lines of at most width bytes, at blanks where it can be.
std::vector<std::string> wrap(const std::string& text, std::size_t width) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start + width;
    if (end >= text.size()) {
      lines.push_back(text.substr(start));
      break;
    }
    std::size_t blank = text.rfind(' ', end);
    if (blank != std::string::npos && blank > start) end = blank;
    lines.push_back(text.substr(start, end - start));
    start = end;
    while (start < text.size() && text[start] == ' ') ++start;
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}

// Builds the box in the middle of the terminal: the stop mark, the two lines, the OK button.
void draw_box() {
  if (term.box) delwin(term.box);
  term.box = nullptr;
  const int mark_room = static_cast<int>(std::strlen(kStopMark)) + 2;
  const int button = static_cast<int>(std::strlen(kOkButton));
  int width = std::min(COLS, 76);
  int text_room = std::max(width - 4 - mark_room, 8);
  std::vector<std::string> lines = wrap(term.box_line1, static_cast<std::size_t>(text_room));
  for (std::string& line : wrap(term.box_line2, static_cast<std::size_t>(text_room))) {
    lines.push_back(line);
  }
  std::size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  width = std::min(COLS, std::max(static_cast<int>(longest) + mark_room, button) + 4);
  int height = std::min(LINES, static_cast<int>(lines.size()) + 5);
  if (width < 1 || height < 1) return;
  term.box = newwin(height, width, (LINES - height) / 2, (COLS - width) / 2);
  if (!term.box) return;

  attr_t mark = A_BOLD | A_REVERSE;
  if (has_colors()) {
    start_color();
    use_default_colors();  // the rest of the terminal keeps the operator's colours
    init_pair(1, COLOR_WHITE, COLOR_RED);
    mark = A_BOLD | COLOR_PAIR(1);
  }
  werase(term.box);
  box(term.box, 0, 0);
  // A blank row above and below the text while there is room for them.
  bool spaced = height >= 6;
  int text_top = spaced ? 2 : 1;
  int button_row = height - 2;
  int text_rows =
      std::min(static_cast<int>(lines.size()), button_row - text_top - (spaced ? 1 : 0));
  if (text_rows > 0) put_text(term.box, text_top, 2, kStopMark, mark);
  for (int i = 0; i < text_rows; ++i) {
    put_text(term.box, text_top + i, 2 + mark_room, lines[static_cast<std::size_t>(i)], A_NORMAL);
  }
  put_text(term.box, button_row, (width - button) / 2, kOkButton, A_REVERSE);
  wnoutrefresh(term.box);
}

// --- drawing everything -----------------------------------------------------------------------

// Draws the whole terminal anew: the view, the status line, the error box.
void redraw(const Screen& screen) {
  render(screen);
  werase(stdscr);
  if (term.inactive && LINES > 0) {
    mvwhline(stdscr, status_row(), 0, ' ' | A_REVERSE, COLS);
    put_text(stdscr, status_row(), 0, term.status, A_REVERSE);
  }
  wnoutrefresh(stdscr);
  touchwin(term.pad);
  stage_view();
  if (term.boxed) draw_box();
  doupdate();
  term.drawn_at = Clock::now();
}

// After a resize: the view takes the new size and still shows the cursor.
void resized(const Screen& screen) {
  follow_cursor(screen);
  redraw(screen);
}

void show_cursor(bool shown) {
  if (term.cursor_shown == shown) return;
  curs_set(shown ? 1 : 0);
  term.cursor_shown = shown;
}

// --- input ------------------------------------------------------------------------------------

// True when the terminal has hung up: no key can come any more.
bool input_hung_up() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// The next input of the terminal, a byte or a curses key code, before the deadline (none: as
// long as it takes); ERR when none came, or a signal is noted. A hang-up counts as SIGHUP.
int next_input(const Clock::time_point* deadline) {
  while (noted_signal == 0) {
    int slice = kWaitSliceMs;
    if (deadline) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
      slice = std::clamp(static_cast<int>(left.count()), 0, kWaitSliceMs);
    }
    wtimeout(term.pad, slice);
    int c = wgetch(term.pad);
    if (c != ERR) return c;
    if (deadline && Clock::now() >= *deadline) break;
    if (input_hung_up()) noted_signal = SIGHUP;
  }
  return ERR;
}

// A typed character as the console takes it; -1 for a key that gives nothing.
int key_code(int c) {
  if (c == KEY_BACKSPACE || c == 127) return 8;
  if (c == KEY_ENTER) return 13;
  if (c >= 0 && c <= 255) return c;
  return -1;
}

// --- giving the terminal back -----------------------------------------------------------------

// Ends curses: the terminal's modes and screen as they were found, its signals as before it.
void end_curses() {
  {
    CursesLocale in_locale;
    if (term.box) delwin(term.box);
    term.box = nullptr;
    endwin();
    if (term.pad) delwin(term.pad);
    term.pad = nullptr;
    delscreen(term.curses);
    term.curses = nullptr;
  }
  for (std::size_t i = 0; i < std::size(kCursesSignals); ++i) {
    sigaction(kCursesSignals[i], &term.saved_signals[i], nullptr);
  }
  if (term.locale) freelocale(term.locale);
  term.locale = nullptr;
}

void give_back(const Screen* screen) {
  if (!term.open) return;
  term.open = false;
  end_curses();
  write_tty("\033[23;2t");  // the title as it was before ours
  if (!screen) return;
  // Carriage return and line feed, so that the rows read right whatever the terminal was set to.
  std::string rows;
  for (int y = 1; y <= screen_last_used_row(*screen); ++y) rows += screen_row(*screen, y) + "\r\n";
  write_tty(rows);
}

void give_back_at_exit() {
  give_back(term.screen);
}

// Starts curses on the terminal with the 80x25 pad; false, with nothing of it left, when curses
// cannot run it or has no memory for the pad.
bool start_curses() {
  {
    CursesLocale in_locale;
    term.curses = newterm(nullptr, stdout, stdin);
    if (term.curses) {
      raw();
      noecho();
      nonl();
      set_escdelay(kEscapeDelayMs);
      typeahead(-1);  // an update is never put off because a key waits
      term.pad = newpad(kScreenHeight, kScreenWidth);
      if (term.pad) return true;
    }
  }
  if (term.curses) {
    end_curses();
  } else if (term.locale) {
    freelocale(term.locale);
    term.locale = nullptr;
  }
  return false;
}

}  // namespace

bool terminal_open(const std::string& title) {
  if (term.open) return true;
  term.locale = newlocale(LC_CTYPE_MASK, "", nullptr);
  for (std::size_t i = 0; i < std::size(kCursesSignals); ++i) {
    sigaction(kCursesSignals[i], nullptr, &term.saved_signals[i]);
  }
  if (!start_curses()) return false;  // the console runs as the stream
  CursesLocale in_locale;
  keypad(term.pad, TRUE);
  make_glyphs();
  curs_set(0);
  term.open = true;
  term.cursor_shown = false;
  std::fill(std::begin(term.stale), std::end(term.stale), true);
  term.drawn_x = term.drawn_y = 0;
  term.top = term.left = 0;
  term.drawn_top = term.drawn_left = -1;
  term.drawn_at = term.looked_at = Clock::time_point();
  term.input_drained = true;
  term.inactive = term.boxed = false;
  static bool hooked = false;
  if (!hooked) std::atexit(give_back_at_exit);
  hooked = true;
  write_tty("\033[22;2t");  // keeps the title as it was, to be put back at the end
  set_title(title);
  return true;
}

void terminal_show(Screen& screen) {
  for (int row = 0; row < kScreenHeight; ++row) {
    term.stale[row] = term.stale[row] || screen.dirty[row];
    screen.dirty[row] = false;
  }
  screen.departed.clear();  // the terminal shows the screen itself, not the rows it lost
  if (!term.open) return;
  term.screen = &screen;
  if (Clock::now() - term.drawn_at < kFrame) return;
  CursesLocale in_locale;
  show_cursor(false);
  draw(screen);
}

int terminal_read_key(Screen& screen, int wait_ms) {
  if (!term.open) return -1;
  Clock::time_point now = Clock::now();
  if (wait_ms == 0 && term.input_drained && now - term.looked_at < kKeyLook) return -1;
  CursesLocale in_locale;
  if (wait_ms != 0) {
    if (wait_ms < 0) show_cursor(true);  // the cursor shows while the console waits for a key
    draw(screen);
  }
  Clock::time_point deadline = now + std::chrono::milliseconds(std::max(wait_ms, 0));
  while (true) {
    int c = next_input(wait_ms < 0 ? nullptr : &deadline);
    term.looked_at = Clock::now();
    term.input_drained = c == ERR;
    if (c == ERR) return -1;
    if (c == KEY_RESIZE) {
      resized(screen);
    } else if (!move_view(c)) {
      int key = key_code(c);
      if (key >= 0) return key;
    }
  }
}

void terminal_beep() {
  if (!term.open) return;
  CursesLocale in_locale;
  beep();
}

void terminal_wait_inactive(Screen& screen, const std::string& title) {
  if (!term.open) return;
  CursesLocale in_locale;
  term.inactive = true;
  term.status = "(Inactive " + title + ")";
  set_title(term.status);
  show_cursor(false);
  flushinp();             // only a key pressed after the mark shows closes the window
  follow_cursor(screen);  // the status line may have taken a row of the view
  redraw(screen);
  while (true) {
    int c = next_input(nullptr);
    if (c == ERR) return;
    if (c == KEY_RESIZE) {
      resized(screen);
    } else if (!move_view(c)) {
      return;
    }
  }
}

void terminal_error_box(Screen& screen, const std::string& line1, const std::string& line2) {
  if (!term.open) return;
  CursesLocale in_locale;
  term.boxed = true;
  term.box_line1 = line1;
  term.box_line2 = line2;
  show_cursor(false);
  redraw(screen);
  while (true) {
    int c = next_input(nullptr);
    if (c == ERR || c == 13 || c == ' ' || c == 27 || c == KEY_ENTER) break;
    if (c == KEY_RESIZE) resized(screen);
  }
  term.boxed = false;
  if (term.box) delwin(term.box);
  term.box = nullptr;
}

void terminal_close(const Screen& screen) {
  give_back(&screen);
}

void terminal_abandon() {
  give_back(nullptr);
}
