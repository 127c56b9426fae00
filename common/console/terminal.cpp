// SPDX-License-Identifier: MIT
// The terminal console: the 80x25 screen kept in a curses pad and shown at the top left of the
// terminal, keys read back raw, the inactive mark, the error box and the way back to the shell.
//
// The character model (characters.h), one for the window, its title and the text it leaves
// behind: the screen stays one byte per cell, and a cell is one Latin-1 character, shown in the
// operator's locale's encoding, or as '?' where the locale has no such character (the C locale's
// ASCII) and for 127 to 159. The same picture of each cell goes into the window, the status
// line, the error box, the title and the rows left on the normal screen. Text comes into the
// cells through the locale: under UTF-8 a character is one cell (its Latin-1 byte, '?' beyond
// Latin-1) and a byte that begins no character is a cell of its own; under any other locale each
// byte is a cell. Typed text keeps the bytes the terminal sent, which on a UTF-8 system are the
// bytes of a name on the host's file system; its echo shows each character in one cell, and
// backspace takes a whole character back. The stream console keeps the program's bytes as they
// are: other programs read it.
//
// Keys are read here, not by curses (key_reader.h), and told apart by terminal_keys.h; the
// terminal's keypad and cursor-key modes stay as they were found (curses is kept from switching
// them), bracketed paste is on while the window is up, and the title is set only where the
// terminal keeps a stack of titles, so that the one it had can be put back: at the end and
// while the program is stopped. Every wait for a key sleeps in the runtime's one wait, until the
// terminal has input, a window event (a resize, a stop, a continue) or a noted signal: nothing
// wakes while the operator does nothing but the wait for the rest of an escape sequence. Drawing
// that a frame put off is done before every wait, so it needs no timer either.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/characters.h"
#include "console/key_reader.h"
#include "console/private/backend.h"
#include "console/terminal_keys.h"
#include "runtime/run_end.h"
#include "runtime/signals.h"
#include "runtime/waiting.h"

namespace {

using Clock = std::chrono::steady_clock;

// Writes that come within a frame of the last drawing are drawn together with the next one, at
// the first write after the frame or when the console waits: a run of thousands of lines costs
// a few drawings, not thousands.
constexpr auto kFrame = std::chrono::milliseconds(20);
// Between writes, the terminal's input is looked at once in this time at most.
constexpr auto kKeyLook = std::chrono::milliseconds(10);

const char* const kPasteOn = "\033[?2004h";
const char* const kPasteOff = "\033[?2004l";
const char* const kTitlePush = "\033[22;2t";
const char* const kTitlePop = "\033[23;2t";

const char* const kStopMark = "(X)";
const char* const kOkButton = "[ OK ]";
const char* const kCut = "...";

// Signals whose handling curses may take over while it runs the terminal.
const int kCursesSignals[] = {SIGINT, SIGTERM, SIGTSTP};

// A cell's character in the locale's encoding (a plain array, so that a run on the stream never
// touches it).
struct Encoded {
  char bytes[MB_LEN_MAX];
  unsigned char length;
};

// What a look at the keys found: a character, a view key (which has moved the view), a key that
// gives nothing, or no key.
enum class KeyFound { character, view, other_key, none };

struct Terminal {
  bool open = false;
  SCREEN* curses = nullptr;
  WINDOW* pad = nullptr;                   // the 80x25 screen
  WINDOW* box = nullptr;                   // the error box while it is shown
  locale_t locale = nullptr;               // the operator's, for the terminal's character set
  bool utf8 = false;                       // the locale encodes characters in UTF-8
  cchar_t glyphs[256];                     // how each cell appears in the window
  Encoded encoded_glyphs[256];             // and the same, for what is written past curses
  bool alternate = false;                  // the terminal has a screen of its own for the window
  std::string home, clear_eol, clear_eos;  // for the text left behind without one
  struct sigaction saved_signals[std::size(kCursesSignals)];
  bool stale[kScreenHeight];   // rows changed since they were last drawn into the pad
  bool cursor_wanted = false;  // the operator types: the cursor shows
  bool cursor_shown = false;
  Clock::time_point drawn_at;   // of the last drawing
  Clock::time_point looked_at;  // of the last look at the input
  bool input_drained = true;    // that look found no more keys
  KeyReader keys;
  bool titles = false;        // the terminal keeps a stack of titles: the window sets its own
  bool title_pushed = false;  // the title it had is on that stack
  int top = 0;                // the view's first row and column of the screen, from 0
  int left = 0;
  int drawn_top = -1;
  int drawn_left = -1;
  int drawn_x = 0;  // the cursor at the last drawing
  int drawn_y = 0;
  bool inactive = false;
  std::string note;   // the status line's note while the run waits, as cells; empty: none
  std::string title;  // the window's title as cells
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

// What goes to the terminal past curses (the title, its modes, the rows left behind), by the run
// time's write to a standard stream: a terminal left non-blocking is waited on, one that is gone
// takes nothing, and the window counts as closed.
void write_tty(std::string_view text) {
  if (write_standard(STDOUT_FILENO, text) == EIO) noted_signal = SIGHUP;
}

// A terminal that went away without a hang-up signal (the program ignores SIGHUP, or is not in
// its session) takes no more output: the window counts as closed, as at a wait for a key.
void note_output_hang_up() {
  pollfd output{STDOUT_FILENO, POLLOUT, 0};
  if (poll(&output, 1, 0) > 0 && (output.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    noted_signal = SIGHUP;
  }
}

// Sends the drawing to the terminal.
void update() {
  doupdate();
  note_output_hang_up();
}

void append_glyph(std::string& text, unsigned char cell) {
  text.append(term.encoded_glyphs[cell].bytes, term.encoded_glyphs[cell].length);
}

// The cells encoded for the terminal, leaving out control bytes.
std::string encoded(const std::string& cells) {
  std::string text;
  for (char c : cells) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b >= 32) append_glyph(text, b);
  }
  return text;
}

// Sets the terminal's title (OSC 2) to the window's, marked while the window is inactive, where
// the terminal keeps the title it had; control bytes, which would end the sequence early, are
// left out.
void set_title() {
  if (!term.title_pushed) return;
  std::string cells = term.inactive ? "(Inactive " + term.title + ")" : term.title;
  write_tty("\033]2;" + encoded(cells) + "\a");
}

// Keeps the terminal's title on its stack, to be put back by pop_title.
void push_title() {
  if (!term.titles || term.title_pushed) return;
  write_tty(kTitlePush);
  term.title_pushed = true;
}

void pop_title() {
  if (!term.title_pushed) return;
  write_tty(kTitlePop);
  term.title_pushed = false;
}

// Bytes 32 to 126 are themselves, 160 to 255 their Latin-1 characters; what the terminal cannot
// show (127 to 159, or a character outside its character set) appears as '?'.
void make_glyphs() {
  for (int b = 0; b < 256; ++b) {
    wchar_t shown[2] = {L'?', L'\0'};
    char bytes[MB_LEN_MAX];
    std::size_t length = 1;
    bytes[0] = '?';
    if (b < 32) {
      shown[0] = L' ';
      bytes[0] = ' ';
    } else if (b < 127) {
      shown[0] = static_cast<wchar_t>(b);
      bytes[0] = static_cast<char>(b);
    } else if (b >= 160) {
      std::mbstate_t state{};
      std::size_t put = wcrtomb(bytes, static_cast<wchar_t>(b), &state);
      if (put != static_cast<std::size_t>(-1)) {
        shown[0] = static_cast<wchar_t>(b);
        length = put;
      } else {
        bytes[0] = '?';  // wcrtomb may have written a part
      }
    }
    setcchar(&term.glyphs[b], shown, A_NORMAL, 0, nullptr);
    term.encoded_glyphs[b].length = static_cast<unsigned char>(length);
    std::memcpy(term.encoded_glyphs[b].bytes, bytes, length);
  }
}

// A terminal capability's string as it is sent, without its padding ("$<5>": no terminal that
// runs this program needs delays); empty when the terminal has none.
std::string without_padding(const char* value) {
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return "";
  std::string text;
  for (const char* p = value; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end) {
        p = end;
        continue;
      }
    }
    text += *p;
  }
  return text;
}

std::string capability(const char* name) {
  return without_padding(tigetstr(name));
}

// Cells on one row of a window, cut at the window's right edge.
void put_text(WINDOW* win, int y, int x, const std::string& cells, attr_t attributes) {
  int room = getmaxx(win) - x;
  if (y < 0 || y >= getmaxy(win) || x < 0 || room <= 0) return;
  int count = std::min(room, static_cast<int>(cells.size()));
  std::vector<cchar_t> shown(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    shown[static_cast<std::size_t>(i)] =
        term.glyphs[static_cast<unsigned char>(cells[static_cast<std::size_t>(i)])];
    shown[static_cast<std::size_t>(i)].attr |= attributes;
  }
  mvwadd_wchnstr(win, y, x, shown.data(), count);
}

void draw_row(const Screen& screen, int row) {
  cchar_t cells[kScreenWidth];
  for (int x = 0; x < kScreenWidth; ++x) {
    cells[x] = term.glyphs[static_cast<unsigned char>(screen.cells[row][x])];
  }
  mvwadd_wchnstr(term.pad, row, 0, cells, kScreenWidth);
}

// --- the view ---------------------------------------------------------------------------------

// The status line takes the terminal row below the screen, or covers the terminal's last row
// when it has none to spare; the view stays where it is either way.
int status_row() {
  return LINES > kScreenHeight ? kScreenHeight : LINES - 1;
}

int view_rows() {
  return std::max(std::min(LINES, kScreenHeight), 0);
}

// The status line shows the inactive mark, or the note of a wait.
bool status_shown() {
  return term.inactive || !term.note.empty();
}

int view_cols() {
  return std::max(std::min(COLS, kScreenWidth), 0);
}

// The screen rows in view: those of the view, less the one the status line covers.
int shown_rows() {
  int rows = view_rows();
  if (status_shown() && status_row() < rows) --rows;
  return rows;
}

void clamp_view() {
  term.top = std::clamp(term.top, 0, kScreenHeight - shown_rows());
  term.left = std::clamp(term.left, 0, kScreenWidth - view_cols());
}

// While the status line covers the terminal's last row, the view moves as little as it takes to
// keep the last row written (the last that is not blank) in sight: at 80 x 25 the status line
// would hide row 25.
void keep_last_row_in_view(const Screen& screen) {
  int last = std::max(screen_last_used_row(screen), 1) - 1;
  int rows = shown_rows();
  if (rows > 0 && last >= term.top + rows) term.top = last - rows + 1;
  clamp_view();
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
  int rows = shown_rows();  // the status line covers the last row
  if (rows > 0 && view_cols() > 0) {
    pnoutrefresh(term.pad, term.top, term.left, 0, 0, rows - 1, view_cols() - 1);
  }
  if (term.box) {  // the pad's copy covers all of its part of the terminal: the box goes on top
    touchwin(term.box);
    wnoutrefresh(term.box);
  }
}

void show_cursor(bool shown) {
  if (term.cursor_shown == shown) return;
  curs_set(shown ? 1 : 0);
  term.cursor_shown = shown;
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

// Shows on the terminal what the screen holds now, the cursor as the operation wants it.
void draw(const Screen& screen) {
  render(screen);
  show_cursor(term.cursor_wanted && !term.inactive && !term.boxed);
  stage_view();
  update();
  term.drawn_at = Clock::now();
}

// The view keys move the view.
void move_view(ViewKey key) {
  switch (key) {
    case ViewKey::up:
      --term.top;
      break;
    case ViewKey::down:
      ++term.top;
      break;
    case ViewKey::left:
      --term.left;
      break;
    case ViewKey::right:
      ++term.left;
      break;
    case ViewKey::page_up:
      term.top -= std::max(view_rows(), 1);
      break;
    case ViewKey::page_down:
      term.top += std::max(view_rows(), 1);
      break;
    case ViewKey::home:
      term.top = term.left = 0;
      break;
    case ViewKey::end:
      term.top = kScreenHeight;
      term.left = 0;
      break;
  }
  stage_view();
  update();
}

// --- the status line and the error box ----------------------------------------------------------

// The status line's text for a terminal of columns: "(Inactive TITLE)" whole when it fits,
// otherwise cut in the middle of the path, so that its end, the program's name, stays.
std::string status_text(const std::string& title, int columns) {
  std::string text = "(Inactive " + title + ")";
  if (columns <= 0 || text.size() <= static_cast<std::size_t>(columns)) return text;
  const std::size_t room = static_cast<std::size_t>(columns);
  const std::size_t cut = std::strlen(kCut);
  if (room <= cut) return text.substr(text.size() - room);
  std::size_t slash = title.rfind('/');
  std::size_t name = (slash == std::string::npos ? title.size() : title.size() - slash) + 1;
  std::size_t tail = std::min(std::max(name, (room - cut) / 2), room - cut);
  return text.substr(0, room - cut - tail) + kCut + text.substr(text.size() - tail);
}

// A note for a terminal of columns: whole when it fits, otherwise cut in the middle.
std::string note_text(const std::string& note, int columns) {
  const std::size_t cut = std::strlen(kCut);
  if (columns <= 0 || note.size() <= static_cast<std::size_t>(columns)) return note;
  const std::size_t room = static_cast<std::size_t>(columns);
  if (room <= cut) return note.substr(0, room);
  std::size_t head = (room - cut) / 2;
  return note.substr(0, head) + kCut + note.substr(note.size() - (room - cut - head));
}

// The text cut into lines of at most width cells, at blanks where it can be.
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

  attr_t mark = A_BOLD | A_REVERSE;  // as on a terminal without colours
  const char* no_color = std::getenv("NO_COLOR");
  if (has_colors() && (no_color == nullptr || *no_color == '\0')) {
    start_color();
    use_default_colors();  // the rest of the terminal keeps the operator's colours
    init_pair(1, COLOR_WHITE, COLOR_RED);
    mark = A_BOLD | COLOR_PAIR(1);
  }
  werase(term.box);
  box(term.box, 0, 0);
  // A blank row above and below the text while there is room for them: the rows left inside the
  // frame go to the text and the button first, then to the row above the text, then below it.
  int spare = height - 2 - static_cast<int>(lines.size()) - 1;
  int text_top = spare >= 1 ? 2 : 1;
  int button_row = height - 2;
  int text_rows =
      std::min(static_cast<int>(lines.size()), button_row - text_top - (spare >= 2 ? 1 : 0));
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
  if (term.box) delwin(term.box);  // built anew below, for the terminal's size now
  term.box = nullptr;
  render(screen);
  show_cursor(term.cursor_wanted && !term.inactive && !term.boxed);
  werase(stdscr);
  if (status_shown() && LINES > 0) {
    mvwhline(stdscr, status_row(), 0, ' ' | A_REVERSE, COLS);
    put_text(stdscr, status_row(), 0,
             term.inactive ? status_text(term.title, COLS) : note_text(term.note, COLS), A_REVERSE);
  }
  wnoutrefresh(stdscr);
  touchwin(term.pad);
  stage_view();
  if (term.boxed) draw_box();
  update();
  term.drawn_at = Clock::now();
}

// After a resize: the view takes the new size and still shows the cursor, and while inactive
// the last row written.
void resized(const Screen& screen) {
  follow_cursor(screen);
  if (term.inactive) keep_last_row_in_view(screen);
  redraw(screen);
}

// --- window events ------------------------------------------------------------------------------

// Before a stop: the terminal as it was found, its modes, its screen and its title.
void leave_for_stop() {
  endwin();
  write_tty(kPasteOff);
  pop_title();
}

// Acts on the window's events noted since the last look: a stop gives the terminal back first;
// after a continue (also one after a SIGSTOP, which no program sees coming) the terminal's modes
// are put back (whatever the shell set meanwhile) and everything is drawn anew; after a resize
// the view takes the new size.
void act_on_window_events(const Screen& screen) {
  if (noted_stop != 0) {
    noted_stop = 0;
    leave_for_stop();
    stop_process();
    noted_continue = 1;  // also when the system did not stop it
  }
  if (noted_continue != 0) {
    noted_continue = 0;
    // Leaving curses and coming back is its own way to resume: the program's terminal modes, the
    // window's screen as curses keeps it, and every cell sent again.
    endwin();
    clearok(curscr, TRUE);
    write_tty(kPasteOn);
    push_title();
    set_title();
    redraw(screen);
  }
  if (noted_resize != 0) {
    noted_resize = 0;
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
      resizeterm(size.ws_row, size.ws_col);
    }
    resized(screen);
  }
}

// --- input ------------------------------------------------------------------------------------

// The next key: from what the terminal has sent, and when wait, after a sleep until it sends
// more. none when no key came (or a window event or a signal ended the wait); a view key has
// moved the view; a pasted character is a character too.
KeyFound next_key(const Screen& screen, bool wait, TypedKey& typed) {
  act_on_window_events(screen);
  Key key;
  bool got = key_reader_next(term.keys, key);
  if (!got && wait && noted_signal == 0) {
    draw(screen);  // what a frame put off shows before the sleep
    if (noted_signal == 0) key_reader_sleep(term.keys);
    act_on_window_events(screen);
    got = noted_signal == 0 && key_reader_next(term.keys, key);
  }
  term.looked_at = Clock::now();
  term.input_drained = !got && key_reader_idle(term.keys);
  if (!got) return KeyFound::none;
  if (key.kind == KeyKind::view) {
    move_view(key.view);
    return KeyFound::view;
  }
  if (key.kind == KeyKind::nothing) return KeyFound::other_key;
  typed.code = key.char_code == 127 && !key.pasted ? 8 : key.char_code;  // the Backspace key
  typed.pasted = key.pasted;
  return KeyFound::character;
}

// Drops every key typed so far, in the terminal and here.
void drop_typed_keys() {
  key_reader_drop(term.keys);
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
  note_window_events(false);
  if (term.locale) freelocale(term.locale);
  term.locale = nullptr;
}

// The text left behind: the screen's rows down to the last non-blank one, each cell as the window
// showed it. With a screen of its own for the window, the terminal is back on its normal screen
// and the rows follow what was there. Without one the window's rows, its status line and its box
// are still on the terminal: the rows are written over them from the top, each row's rest and
// everything below the last one erased, so that each row stays once, and none goes to the
// scrollback twice.
std::string rows_left_behind(const Screen& screen) {
  bool in_place = !term.alternate && !term.home.empty();
  std::string text = in_place ? term.home : "";
  std::string row_end = (in_place ? term.clear_eol : "") + "\r\n";
  for (int y = 1; y <= screen_last_used_row(screen); ++y) {
    const std::string row = screen_row(screen, y);
    for (char c : row) append_glyph(text, static_cast<unsigned char>(c));
    text += row_end;  // carriage return and line feed: right whatever the terminal was set to
  }
  if (in_place) text += term.clear_eos;
  return text;
}

void give_back(const Screen* screen) {
  if (!term.open) return;
  term.open = false;
  end_curses();
  write_tty(kPasteOff);
  pop_title();  // the title as it was before ours
  if (screen) write_tty(rows_left_behind(*screen));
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
      leave_keypad_modes_alone();
      raw();
      noecho();
      nonl();
      typeahead(-1);  // an update is never put off because a key waits
      // The first drawing clears the terminal (curses does not know what it shows); stdscr, first
      // drawn for the inactive mark or the error box, must not clear it again then: on a terminal
      // without a screen of its own for the window that would push the window's rows into the
      // scrollback.
      clearok(stdscr, FALSE);
      // Reads give what the terminal has and never wait: the waits sleep in the runtime's wait.
      termios modes{};
      if (tcgetattr(STDIN_FILENO, &modes) == 0) {
        modes.c_cc[VMIN] = 0;
        modes.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &modes);
        def_prog_mode();  // the modes curses puts back after a stop
      }
      term.pad = newpad(kScreenHeight, kScreenWidth);
      if (term.pad) return true;
    }
  }
  if (term.curses) {
    end_curses();
  } else {
    note_window_events(false);
    if (term.locale) freelocale(term.locale);
    term.locale = nullptr;
  }
  return false;
}

}  // namespace

bool terminal_open(const std::string& title) {
  if (term.open) return true;
  term = Terminal{};  // a window opened again starts as the first one did
  term.locale = newlocale(LC_CTYPE_MASK, "", nullptr);
  term.utf8 = term.locale && std::strcmp(nl_langinfo_l(CODESET, term.locale), "UTF-8") == 0;
  for (std::size_t i = 0; i < std::size(kCursesSignals); ++i) {
    sigaction(kCursesSignals[i], nullptr, &term.saved_signals[i]);
  }
  note_window_events(true);  // before curses, which then leaves SIGWINCH and SIGTSTP to them
  if (!start_curses()) return false;  // the console runs as the stream
  CursesLocale in_locale;
  make_glyphs();
  term.alternate = !capability("smcup").empty();
  term.home = capability("home");
  const char* cup = tigetstr("cup");
  if (term.home.empty() && cup && cup != reinterpret_cast<const char*>(-1)) {
    term.home = without_padding(tiparm(cup, 0, 0));
  }
  term.clear_eol = capability("el");
  term.clear_eos = capability("ed");
  curs_set(0);
  term.open = true;
  std::fill(std::begin(term.stale), std::end(term.stale), true);
  term.title = text_to_cells(title, term.utf8);
  key_reader_start(term.keys, STDIN_FILENO);
  term.titles = terminal_keeps_titles();
  static bool hooked = false;
  if (!hooked) std::atexit(give_back_at_exit);
  hooked = true;
  write_tty(kPasteOn);
  push_title();  // keeps the title as it was, to be put back at the end
  set_title();
  return true;
}

bool terminal_utf8() {
  return term.open && term.utf8;
}

void terminal_cursor(bool shown) {
  term.cursor_wanted = shown;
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
  draw(screen);
}

TypedKey terminal_read_key(Screen& screen, bool wait) {
  if (!term.open) return {};
  if (!wait && term.input_drained && noted_resize == 0 && noted_stop == 0 && noted_continue == 0 &&
      Clock::now() - term.looked_at < kKeyLook) {
    return {};
  }
  CursesLocale in_locale;
  TypedKey typed;
  KeyFound got;
  while ((got = next_key(screen, false, typed)) != KeyFound::none) {
    if (got == KeyFound::character) return typed;
  }
  if (!wait) return {};
  return next_key(screen, true, typed) == KeyFound::character ? typed : TypedKey{};
}

void terminal_beep() {
  if (!term.open) return;
  CursesLocale in_locale;
  beep();
}

void terminal_note(Screen& screen, const std::string& text) {
  if (!term.open) return;
  CursesLocale in_locale;
  term.note = text_to_cells(visible_text(text), term.utf8);
  redraw(screen);
}

void terminal_wait_inactive(Screen& screen) {
  if (!term.open) return;
  CursesLocale in_locale;
  term.inactive = true;
  set_title();
  drop_typed_keys();  // only a key pressed after the mark shows closes the window
  const int top = term.top;
  keep_last_row_in_view(screen);
  // curses would show the moved view by scrolling the terminal, and one without a screen of its
  // own for the window keeps what scrolls off in its history, where the rows left behind would
  // then stand twice: every row is drawn in place instead.
  if (term.top != top && !term.alternate) redrawwin(stdscr);
  redraw(screen);
  while (noted_signal == 0) {
    TypedKey typed;
    KeyFound got = next_key(screen, true, typed);
    // Any key but a view key; a paste or a report is no key.
    if ((got == KeyFound::character && !typed.pasted) || got == KeyFound::other_key) return;
  }
}

void terminal_error_box(Screen& screen, const std::string& line1, const std::string& line2) {
  if (!term.open) return;
  CursesLocale in_locale;
  term.boxed = true;
  term.box_line1 = text_to_cells(line1, term.utf8);
  term.box_line2 = text_to_cells(line2, term.utf8);
  redraw(screen);
  while (noted_signal == 0) {
    TypedKey typed;
    if (next_key(screen, true, typed) != KeyFound::character || typed.pasted) continue;
    if (typed.code == 13 || typed.code == ' ' || typed.code == 27) break;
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
