// SPDX-License-Identifier: MIT
// What the terminal that TERM names can do for the console window: whether it can be run as the
// window at all, whether it keeps a stack of titles, and the keypad switches of its entry.
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

// term.h defines a macro for every capability name, so it stays out of the console's other files.
#include <curses.h>
#include <term.h>

#include "console/private/backend.h"

namespace {

// What curses takes to run a terminal of this size, with room to spare: a few copies of every
// cell, and its own tables.
bool memory_for_curses() {
  std::size_t cells = 80 * 25;
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) {
    cells = std::max<std::size_t>(cells, std::size_t{size.ws_col} * size.ws_row);
  }
  void* room = std::malloc(1024 * 1024 + 256 * cells);
  std::free(room);
  return room != nullptr;
}

bool starts_with(const char* text, const char* start) {
  return text != nullptr && std::strncmp(text, start, std::strlen(start)) == 0;
}

bool set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

TerminalFit terminal_fit() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return TerminalFit::no_terminal;
  const char* name = std::getenv("TERM");
  if (!name || !*name) return TerminalFit::term_unset;
  if (std::strcmp(name, "dumb") == 0) return TerminalFit::no_cursor;
  int found = 0;
  if (setupterm(name, STDOUT_FILENO, &found) != OK) return TerminalFit::term_unknown;
  char* cup = tigetstr("cup");
  bool addressable = cup != nullptr && cup != reinterpret_cast<char*>(-1) && tigetflag("gn") <= 0 &&
                     tigetflag("hc") <= 0;
  del_curterm(cur_term);
  if (!addressable) return TerminalFit::no_cursor;
  return memory_for_curses() ? TerminalFit::usable : TerminalFit::no_memory;
}

bool terminal_usable() {
  return terminal_fit() == TerminalFit::usable;
}

// The terminals known to keep a stack of titles (CSI 22;2 t pushes, CSI 23;2 t pops): tmux, and
// xterm, VTE's terminals and kitty when no GNU screen runs in between (STY), which keeps none.
// Every other terminal may keep none, and a title set there would stay after the program.
bool terminal_keeps_titles() {
  const char* term = std::getenv("TERM");
  if (starts_with(term, "tmux")) return true;  // only tmux itself sets this TERM
  if (set("STY")) return false;
  if (set("TMUX")) return true;
  if (set("XTERM_VERSION") && starts_with(term, "xterm")) return true;
  if (set("VTE_VERSION")) return true;
  return set("KITTY_WINDOW_ID") || (term != nullptr && std::strcmp(term, "xterm-kitty") == 0);
}

// curses sends the entry's keypad_local (rmkx) whenever it leaves the terminal, whether or not
// it ever sent keypad_xmit: both switch the keypad and the cursor keys, so that a terminal that
// had them on would have them off after the program. tigetstr gives the entry's own string,
// the one curses sends; emptied, it sends nothing, and the modes stay as they were found.
void leave_keypad_modes_alone() {
  for (const char* name : {"rmkx", "smkx"}) {
    char* value = tigetstr(name);
    if (value != nullptr && value != reinterpret_cast<char*>(-1)) value[0] = '\0';
  }
}
