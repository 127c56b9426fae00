// SPDX-License-Identifier: MIT
// The 80x25 screen.
#include "console/screen.h"

#include <algorithm>
#include <cstring>

namespace {

// Rows count from 1 and the arrays from 0, hence y - 1 wherever a row is looked up.
void blank_row(Screen& screen, int y) {
  std::memset(screen.cells[y - 1], ' ', kScreenWidth);
  screen.dirty[y - 1] = true;
}

// The length of row y without its trailing blanks: eight blanks at a time, then one at a time.
std::size_t used_length(const Screen& screen, int y) {
  static const char kBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  const char* row = screen.cells[y - 1];
  std::size_t length = kScreenWidth;
  while (length >= 8 && std::memcmp(row + length - 8, kBlanks, 8) == 0) length -= 8;
  while (length > 0 && row[length - 1] == ' ') --length;
  return length;
}

// A blank row has used length 0, so it departs as a bare line feed and the spacing between rows is
// kept.
void depart_row(Screen& screen, int y) {
  screen.departed.append(screen.cells[y - 1], used_length(screen, y));
  screen.departed += '\n';
}

// Moving below row 25 shifts every row up by one; row 1 departs.
void next_row(Screen& screen) {
  screen.x = 1;
  if (screen.y < kScreenHeight) {
    ++screen.y;
    return;
  }
  // Row 1 must depart before the move below overwrites it.
  depart_row(screen, 1);
  // Rows 2 to 25 move up as one block, 2000 - 80 = 1920 bytes; source and target overlap, so
  // memcpy would not do.
  std::memmove(screen.cells[0], screen.cells[1], sizeof screen.cells - kScreenWidth);
  std::fill(std::begin(screen.dirty), std::end(screen.dirty), true);
  blank_row(screen, kScreenHeight);
}

}  // namespace

Screen::Screen() {
  screen_reset(*this);
}

void screen_reset(Screen& screen) {
  for (int y = 1; y <= kScreenHeight; ++y) blank_row(screen, y);
  screen.x = screen.y = 1;
  screen.departed.clear();
}

void screen_clear(Screen& screen) {
  // The rows have to depart before the loop blanks them, or their text would be lost.
  screen_depart_all(screen);
  for (int y = 1; y <= kScreenHeight; ++y) blank_row(screen, y);
  screen.x = screen.y = 1;
}

void screen_goto(Screen& screen, int x, int y) {
  screen.x = std::clamp(x, 1, kScreenWidth);
  screen.y = std::clamp(y, 1, kScreenHeight);
}

void screen_clear_eol(Screen& screen) {
  // The cursor's own cell is included: from column 3, 80 - 3 + 1 = 78 cells are blanked.
  std::memset(&screen.cells[screen.y - 1][screen.x - 1], ' ', kScreenWidth - screen.x + 1);
  screen.dirty[screen.y - 1] = true;
}

void screen_put(Screen& screen, unsigned char c) {
  if (c >= 32) {
    screen.cells[screen.y - 1][screen.x - 1] = static_cast<char>(c);
    screen.dirty[screen.y - 1] = true;
    // Wrapping at once keeps x within 1..80 between calls, which the cell indexing relies on.
    if (++screen.x > kScreenWidth) next_row(screen);
  } else if (c == '\r') {
    next_row(screen);
  } else if (c == '\b') {
    if (screen.x > 1) --screen.x;
    screen.cells[screen.y - 1][screen.x - 1] = ' ';
    screen.dirty[screen.y - 1] = true;
  }
}

void screen_write(Screen& screen, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // A run of characters goes into the row in one copy, as far as the row has room.
    std::size_t room = static_cast<std::size_t>(kScreenWidth - screen.x + 1);
    std::size_t run = 0;
    while (run < room && i + run < text.size() && static_cast<unsigned char>(text[i + run]) >= 32) {
      ++run;
    }
    // The cursor is never past column 80, so there is room for at least one cell; an empty run
    // therefore means a control byte, which screen_put handles.
    if (run == 0) {
      screen_put(screen, static_cast<unsigned char>(text[i++]));
      continue;
    }
    std::memcpy(&screen.cells[screen.y - 1][screen.x - 1], text.data() + i, run);
    screen.dirty[screen.y - 1] = true;
    screen.x += static_cast<int>(run);
    i += run;
    // The run was capped by the room, so x reaches 81 at most and a single wrap is enough.
    if (screen.x > kScreenWidth) next_row(screen);
  }
}

std::string screen_row(const Screen& screen, int y) {
  return std::string(screen.cells[y - 1], used_length(screen, y));
}

int screen_last_used_row(const Screen& screen) {
  for (int y = kScreenHeight; y >= 1; --y) {
    if (used_length(screen, y) > 0) return y;
  }
  return 0;
}

void screen_depart_all(Screen& screen) {
  // This is 0 for a blank screen, so nothing departs. The cells are left as they are; blanking
  // them is up to the caller.
  int last = screen_last_used_row(screen);
  for (int y = 1; y <= last; ++y) depart_row(screen, y);
}
