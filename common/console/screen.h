// SPDX-License-Identifier: MIT
// The 80x25 screen: plain data and the operations that change it, the same on every console.
#pragma once

#include <string>
#include <string_view>

constexpr int kScreenWidth = 80;
constexpr int kScreenHeight = 25;

struct Screen {
  Screen();                                 // blank, cursor at 1,1
  char cells[kScreenHeight][kScreenWidth];  // row-major, blank is ' '
  int x = 1;                                // cursor column, 1..80
  int y = 1;                                // cursor row, 1..25
  bool dirty[kScreenHeight];                // rows changed since a backend last showed them
  // Rows that have left the screen (scrolled off the top, or wiped by a clear of the whole
  // screen), each with its trailing blanks cut and a '\n' after it, until a backend takes them.
  std::string departed;
};

// Blank screen, cursor at 1,1, nothing departed.
void screen_reset(Screen& screen);

// All cells blank, cursor to 1,1; the rows down to the last non-blank one depart first.
void screen_clear(Screen& screen);

// Cursor to column x, row y, each set to the nearest edge when outside the screen.
void screen_goto(Screen& screen, int x, int y);

// Cells from the cursor to column 80 become blank; the cursor stays.
void screen_clear_eol(Screen& screen);

// One byte at the cursor: characters (32..255) fill the cell and move right, wrapping after
// column 80; CR goes to column 1 of the next row; BS steps left and blanks that cell; every
// other control byte (LF, BEL, tab, ...) leaves the screen as it was.
void screen_put(Screen& screen, unsigned char c);

void screen_write(Screen& screen, std::string_view text);

// Row y (1..25) with its trailing blanks cut.
std::string screen_row(const Screen& screen, int y);

// The last row that is not blank, 0 for a blank screen.
int screen_last_used_row(const Screen& screen);

// Sends the rows still on the screen, down to the last non-blank one, to departed.
void screen_depart_all(Screen& screen);
