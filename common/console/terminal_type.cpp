// SPDX-License-Identifier: MIT
// Whether the terminal that TERM names can be run as the console window.
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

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

}  // namespace

bool terminal_usable() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
  const char* name = std::getenv("TERM");
  if (!name || !*name || std::strcmp(name, "dumb") == 0) return false;
  int found = 0;
  if (setupterm(name, STDOUT_FILENO, &found) != OK) return false;
  char* cup = tigetstr("cup");
  bool addressable = cup != nullptr && cup != reinterpret_cast<char*>(-1) && tigetflag("gn") <= 0 &&
                     tigetflag("hc") <= 0;
  del_curterm(cur_term);
  return addressable && memory_for_curses();
}
