// SPDX-License-Identifier: MIT
// What the stream writes to a terminal that the console cannot run as its window.
#include "console/stream_screen.h"

#include <algorithm>
#include <cstring>

#include "console/characters.h"

namespace {

// Turns the in-memory screen into plain text for a terminal that is only ever appended to.
// screen_update compares the screen with the ShownScreen kept from the last write, then sends the
// new end of the cursor's row, that row again, or the whole screen, and records what it sent.
// screen_rows_follow invalidates that record, so the next update is whole.
void append_escaped(std::string& text, unsigned char b) {
  static const char hex[] = "0123456789ABCDEF";
  text += {'\\', 'x', hex[b >> 4], hex[b & 15]};
}

std::string row_text(const Screen& screen, int y) {
  return screen_row(screen, y);
}

// The cursor's row up to the cursor, blanks included.
std::string before_cursor(const char (&cells)[kScreenHeight][kScreenWidth], int x, int y) {
  return std::string(cells[y - 1], static_cast<std::size_t>(x - 1));
}

// Every row but the cursor's, and the cursor's from where either cursor stands, are as shown.
bool changed_only_before_cursor(const Screen& screen, const ShownScreen& shown) {
  if (shown.y != screen.y) return false;
  for (int y = 1; y <= kScreenHeight; ++y) {
    // Columns count from 1. With the cursor moved from 9 to 8, cells from index 8 on must match;
    // those before it are compared by the caller.
    int from = y == screen.y ? std::max(shown.x, screen.x) - 1 : 0;
    if (std::memcmp(screen.cells[y - 1] + from, shown.cells[y - 1] + from,
                    static_cast<std::size_t>(kScreenWidth - from)) != 0) {
      return false;
    }
  }
  return true;
}

void keep(const Screen& screen, ShownScreen& shown) {
  std::memcpy(shown.cells, screen.cells, sizeof shown.cells);
  shown.x = screen.x;
  shown.y = screen.y;
  shown.valid = true;
  // At column 1 nothing of the cursor's row is written, so no line is left to end.
  shown.mid_line = screen.x > 1;
}

}  // namespace

std::string shown_on_terminal(std::string_view text, bool utf8) {
  std::string shown;
  shown.reserve(text.size());
  while (!text.empty()) {
    unsigned char b = static_cast<unsigned char>(text[0]);
    FirstCharacter first = first_character(text, utf8);
    // A lone or cut-off lead byte is taken as one byte, so the loop always advances.
    if (first.incomplete || first.size == 0) first = {1, false, b};
    unsigned char cell = first.size == 1 ? b : first.cell;
    // Under UTF-8, C2 9B gives cell 9B, and both its bytes are escaped.
    bool control = first.size == 1 ? cell >= 127 && cell <= 159 : cell >= 0x80 && cell <= 0x9F;
    for (std::size_t i = 0; i < first.size; ++i) {
      if (control) {
        append_escaped(shown, static_cast<unsigned char>(text[i]));
      } else {
        shown += text[i];
      }
    }
    text.remove_prefix(first.size);
  }
  return shown;
}

std::string screen_update(const Screen& screen, ShownScreen& shown, bool utf8) {
  std::string now = before_cursor(screen.cells, screen.x, screen.y);
  if (shown.valid && changed_only_before_cursor(screen, shown)) {
    // Copied before keep overwrites the old cells.
    std::string was = before_cursor(shown.cells, shown.x, shown.y);
    keep(screen, shown);
    if (now == was) return "";
    bool added = now.compare(0, was.size(), was) == 0;
    if (added) return shown_on_terminal(now.substr(was.size()), utf8);
    // The row again from its start; blanks over what it no longer holds.
    std::string text = "\r" + shown_on_terminal(now, utf8);
    // Widths are measured after escaping: a lost 9B byte needs four blanks, not one.
    std::size_t old_width = shown_on_terminal(was, utf8).size();
    std::size_t new_width = text.size() - 1;
    if (old_width > new_width) {
      text += std::string(old_width - new_width, ' ') + "\r" + shown_on_terminal(now, utf8);
    }
    return text;
  }
  std::string text = shown.mid_line ? "\r\n" : "";
  for (int y = 1; y <= screen_last_used_row(screen); ++y) {
    text += shown_on_terminal(row_text(screen, y), utf8) + "\n";
  }
  // Repeated last, since the terminal's cursor stays where the output ends.
  text += shown_on_terminal(now, utf8);
  keep(screen, shown);
  return text;
}

std::string screen_rows_follow(ShownScreen& shown) {
  std::string text = shown.mid_line ? "\r\n" : "";
  // A second call in a row then returns nothing.
  shown.mid_line = false;
  shown.valid = false;
  return text;
}
