// Whether the terminal that TERM names can be run as the console window.
#include <unistd.h>

#include <cstdlib>
#include <cstring>

// term.h defines a macro for every capability name, so it stays out of the console's other files.
#include <curses.h>
#include <term.h>

#include "console_backend.h"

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
  return addressable;
}
