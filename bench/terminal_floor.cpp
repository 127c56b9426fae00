// SPDX-License-Identifier: MIT
// The floor of a console on a terminal: what every program pays at its start (the handlers of
// the ending signals) and the terminal library started as the console starts it: in the
// operator's locale, which tells curses the terminal's character set, with the handlers of the
// window's events, the terminal's description, raw keys that never wait and the 80 x 25 pad.
// Every row of the pad is drawn once, the title set to "(Inactive ...)" like a window at its
// end, then one key waited for and the terminal given back. The runner takes its memory, which
// is what running a terminal at all costs, whatever the program.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <locale.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cwchar>

#include "runtime/signals.h"

int main() {
  install_signal_handlers();
  locale_t locale = newlocale(LC_CTYPE_MASK, "", nullptr);
  note_window_events(true);
  locale_t saved = uselocale(locale ? locale : LC_GLOBAL_LOCALE);
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) return 1;
  raw();
  noecho();
  nonl();
  typeahead(-1);
  clearok(stdscr, FALSE);
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_cc[VMIN] = 0;
    modes.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    def_prog_mode();
  }
  WINDOW* pad = newpad(25, 80);
  if (pad == nullptr) return 1;
  cchar_t cells[80];
  wchar_t shown[2] = {L'\u00e9', L'\0'};  // a Latin-1 character, as the console draws byte 233
  for (cchar_t& cell : cells) setcchar(&cell, shown, A_NORMAL, 0, nullptr);
  for (int row = 0; row < 25; ++row) mvwadd_wchnstr(pad, row, 0, cells, 80);
  curs_set(0);
  prefresh(pad, 0, 0, 0, 0, LINES < 25 ? LINES - 1 : 24, COLS < 80 ? COLS - 1 : 79);
  std::fputs("\033]2;(Inactive terminal_floor)\a", stdout);
  std::fflush(stdout);
  pollfd key{STDIN_FILENO, POLLIN, 0};
  char byte = 0;
  while (poll(&key, 1, -1) < 0) {
  }
  if (read(STDIN_FILENO, &byte, 1) < 0) return 1;
  endwin();
  delwin(pad);
  delscreen(screen);
  uselocale(saved);
  if (locale) freelocale(locale);
  return 0;
}
