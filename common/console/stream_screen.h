// SPDX-License-Identifier: MIT
// What the stream writes to a terminal that the console cannot run as its window: the screen as
// it stands, written again before the program waits for a key, and the screen's bytes made safe
// to show.
#pragma once

#include <string>
#include <string_view>

#include "console/screen.h"

// The text with each byte that a terminal may take as a control written as \xHH, as the error
// line writes control bytes: 127 to 159, but under utf8 not the bytes of a UTF-8 character, of
// which only those of U+0080 to U+009F are written so. Other bytes stay as they are.
std::string shown_on_terminal(std::string_view text, bool utf8);

// The screen as a terminal shows it after the stream's last writes, when they showed it whole.
struct ShownScreen {
  bool valid = false;  // the terminal's last lines show the screen as below
  char cells[kScreenHeight][kScreenWidth];
  int x = 1;
  int y = 1;
  bool mid_line = false;  // the last line written ends at the cursor, with no line end yet
};

// What to write so that the terminal shows the screen as it stands: nothing when it already does;
// when only the cursor's row before the cursor changed (typed text), what brings that row up to
// date; otherwise every row down to the last non-blank one, each on a line of its own, and then
// the cursor's row up to the cursor, with the terminal's cursor after it.
std::string screen_update(const Screen& screen, ShownScreen& shown, bool utf8);

// What to write before rows that leave the screen, each a line of its own: the end of the line
// of the cursor's row when it was written last. The terminal no longer shows the screen whole.
std::string screen_rows_follow(ShownScreen& shown);
