// The floor of a console on a terminal: the terminal library started as the console starts it
// (the operator's character set, the terminal's description, raw keys, the 80 x 25 pad), every
// row of the pad drawn once, the title set to "(Inactive ...)" like a window at its end, then one
// key waited for and the terminal given back. The runner takes its peak memory, which is what
// running a terminal at all costs, whatever the program.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <locale.h>
#include <unistd.h>

#include <cstdio>
#include <cwchar>

int main() {
  locale_t locale = newlocale(LC_CTYPE_MASK, "", nullptr);
  locale_t saved = uselocale(locale ? locale : LC_GLOBAL_LOCALE);
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) return 1;
  raw();
  noecho();
  nonl();
  set_escdelay(50);
  WINDOW* pad = newpad(25, 80);
  if (pad == nullptr) return 1;
  keypad(pad, TRUE);
  cchar_t cells[80];
  wchar_t shown[2] = {L'\u00e9', L'\0'};  // a Latin-1 character, as the console draws byte 233
  for (cchar_t& cell : cells) setcchar(&cell, shown, A_NORMAL, 0, nullptr);
  for (int row = 0; row < 25; ++row) mvwadd_wchnstr(pad, row, 0, cells, 80);
  prefresh(pad, 0, 0, 0, 0, LINES < 25 ? LINES - 1 : 24, COLS < 80 ? COLS - 1 : 79);
  std::fputs("\033]2;(Inactive terminal_floor)\a", stdout);
  std::fflush(stdout);
  wgetch(pad);
  endwin();
  delwin(pad);
  delscreen(screen);
  uselocale(saved);
  if (locale) freelocale(locale);
  return 0;
}
