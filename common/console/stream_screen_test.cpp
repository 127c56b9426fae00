// SPDX-License-Identifier: MIT
// What the stream writes to a terminal it cannot run as the window: bytes that a terminal may
// take as controls escaped, and the screen written again before a wait, only as far as it
// changed.
#include "console/stream_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StreamScreen, ControlBytesAreEscaped) {
  struct Case {
    const char* what;
    std::string text;
    bool utf8;
    std::string shown;
  };
  const Case cases[] = {
      {"ASCII and Latin-1 as they are", "a b\n\xa0\xe9\xff", false, "a b\n\xa0\xe9\xff"},
      {"127 to 159", "x\x7f\x80\x9b[2J\x9fy", false, "x\\x7F\\x80\\x9B[2J\\x9Fy"},
      {"UTF-8 characters whole, C1 bytes in them too", "\xc3\xa9\xc4\x80\xe2\x82\xac", true,
       "\xc3\xa9\xc4\x80\xe2\x82\xac"},
      {"the UTF-8 C1 characters",
       "\xc2\x9b"
       "2J\xc2\x85",
       true, "\\xC2\\x9B2J\\xC2\\x85"},
      {"a C1 byte that begins no character",
       "a\x9b"
       "b\xc3",
       true, "a\\x9Bb\xc3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(shown_on_terminal(c.text, c.utf8), c.shown);
  }
}

TEST(StreamScreen, TheScreenIsWrittenAgainAsFarAsItChanged) {
  Screen screen;
  ShownScreen shown;
  EXPECT_EQ(screen_update(screen, shown, false), "");  // a blank screen, the cursor at 1,1

  screen_write(screen, "Title\r\rName: ");
  screen_goto(screen, 1, 4);
  screen_write(screen, "Esc - Exit");
  screen_goto(screen, 7, 3);
  // Every row down to the last, then the cursor's row up to the cursor.
  EXPECT_EQ(screen_update(screen, shown, false), "Title\n\nName:\nEsc - Exit\nName: ");
  EXPECT_EQ(screen_update(screen, shown, false), "");

  screen_write(screen, "ab");  // typed: only what is new
  EXPECT_EQ(screen_update(screen, shown, false), "ab");
  screen_write(screen, "\b");  // taken back: the row again, a blank over what it lost
  EXPECT_EQ(screen_update(screen, shown, false), "\rName: a \rName: a");
  screen_write(screen, "\x9b");
  EXPECT_EQ(screen_update(screen, shown, false), "\\x9B");

  screen_goto(screen, 1, 4);  // another row changes: the screen whole, after the line's end
  screen_clear_eol(screen);
  EXPECT_EQ(screen_update(screen, shown, false), "\r\nTitle\n\nName: a\\x9B\n");

  // Rows that leave the screen begin a line of their own; after them the screen is written whole.
  screen_write(screen, "Q");
  EXPECT_EQ(screen_update(screen, shown, false), "Q");
  EXPECT_EQ(screen_rows_follow(shown), "\r\n");
  EXPECT_EQ(screen_rows_follow(shown), "");
  EXPECT_EQ(screen_update(screen, shown, false), "Title\n\nName: a\\x9B\nQ\nQ");
}

}  // namespace
