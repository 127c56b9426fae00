// SPDX-License-Identifier: MIT
// The 80x25 screen model: characters, control bytes, wrapping, scrolling, cursor moves, clears.
#include "console/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each character as the cell holds it, trailing blanks cut.
std::vector<std::string> rows(const Screen& screen) {
  // Index 0 holds row 1, so rows(screen)[2] in the tests below is row 3.
  std::vector<std::string> all;
  for (int y = 1; y <= kScreenHeight; ++y) all.push_back(screen_row(screen, y));
  return all;
}

TEST(Screen, StartsBlankWithCursorHome) {
  Screen screen;
  // A vector of 25 empty strings: every row is blank once its trailing blanks are cut.
  EXPECT_EQ(rows(screen), std::vector<std::string>(kScreenHeight));
  EXPECT_EQ(screen.x, 1);
  EXPECT_EQ(screen.y, 1);
  EXPECT_EQ(screen.departed, "");
  EXPECT_EQ(screen_last_used_row(screen), 0);
}

TEST(Screen, ControlBytesAndCharacters) {
  struct Case {
    const char* name;
    std::string text;
    std::string row1, row2;
    int x, y;
  };
  // The expected x and y show where the cursor ends. In "ABC\b\bX" it goes from column 4 back to
  // 2, blanking C and B, then X fills column 2 and leaves it at 3.
  const Case cases[] = {
      {"CR goes to column 1 of the next row", "AB\rCD", "AB", "CD", 3, 2},
      {"LF is ignored", "AB\nCD", "ABCD", "", 5, 1},
      {"BS steps left and blanks the cell", "ABC\b\bX", "AX", "", 3, 1},
      {"BS stops at column 1", "\b\bA", "A", "", 2, 1},
      {"BS at column 1 of a wrapped row stays there", std::string(80, 'w') + "\bq",
       std::string(80, 'w'), "q", 2, 2},
      {"BEL, tab, Esc, Ctrl+Z and other low bytes are ignored",
       std::string("A\a\t\x01\x1a\x1b\x1f\f\v", 9) + std::string(1, '\0') + "B", "AB", "", 3, 1},
      {"bytes 127 to 255 are characters", "\x7f\x80\xe4\xff", "\x7f\x80\xe4\xff", "", 5, 1},
      {"blank is a character that moves the cursor", "a  b  ", "a  b", "", 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    screen_write(screen, c.text);
    EXPECT_EQ(screen_row(screen, 1), c.row1);
    EXPECT_EQ(screen_row(screen, 2), c.row2);
    EXPECT_EQ(screen.x, c.x);
    EXPECT_EQ(screen.y, c.y);
    // No case comes near row 25, so nothing may have departed.
    EXPECT_EQ(screen.departed, "");
  }
}

TEST(Screen, BackspaceAtColumnOneBlanksThatCell) {
  Screen screen;
  screen_write(screen, "Z");
  // The cursor goes back onto the Z without changing it, so only the backspace can have blanked
  // the cell.
  screen_goto(screen, 1, 1);
  screen_put(screen, '\b');
  EXPECT_EQ(screen_row(screen, 1), "");
  EXPECT_EQ(screen.x, 1);
}

TEST(Screen, WrapsAfterColumn80) {
  Screen screen;
  const std::string full(80, 'a');
  screen_write(screen, full);
  EXPECT_EQ(screen.x, 1);  // the 80th character already moved the cursor on
  EXPECT_EQ(screen.y, 2);
  // The wrap has already put the cursor on row 2, so the carriage return moves it on to row 3 and
  // row 2 stays empty.
  screen_write(screen, "\rb");  // so a line end right after it leaves an empty row
  EXPECT_EQ(rows(screen)[0], full);
  EXPECT_EQ(rows(screen)[1], "");
  EXPECT_EQ(rows(screen)[2], "b");
  EXPECT_EQ(screen.x, 2);
  EXPECT_EQ(screen.y, 3);

  // The b took column 1, so 79 more characters end at column 80 and wrap to row 4.
  screen_write(screen, std::string(79, 'c'));  // 'b' and 79 more fill row 3 exactly
  EXPECT_EQ(rows(screen)[2], "b" + std::string(79, 'c'));
  EXPECT_EQ(screen.x, 1);
  EXPECT_EQ(screen.y, 4);
}

// A text written at once leaves the screen as its bytes put one by one do.
TEST(Screen, WriteIsEachBytePut) {
  struct Case {
    const char* name;
    int x, y;  // where the text starts
    std::string text;
  };
  // The starts near row 25 make the two ways scroll as well as wrap. In the last case the 80
  // characters wrap off row 25 and each carriage return scrolls again, so three rows depart: "row
  // one", "row two" and an empty one.
  const Case cases[] = {
      {"a run up to the end of the row", 75, 3, "abcdef"},
      {"runs across several rows and a scroll", 10, 24, std::string(200, 'r') + "end"},
      {"control bytes inside runs", 78, 25, "ab\rcd\bx\ty\a\x1bz\xe9\x7f" + std::string(90, 'q')},
      {"a line end at column 80", 1, 25, std::string(80, 'w') + "\r\rlast"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen at_once, by_byte;
    for (Screen* screen : {&at_once, &by_byte}) {
      // Text in rows 1 and 2 gives the scrolling cases something to depart, with trailing blanks
      // to cut.
      screen_write(*screen, "row one   \rrow two");
      screen_goto(*screen, c.x, c.y);
    }
    screen_write(at_once, c.text);
    // The cast matters where char is signed: the parameter is an unsigned char, and bytes such as
    // 0xe9 have to count as characters, not as control bytes.
    for (char ch : c.text) screen_put(by_byte, static_cast<unsigned char>(ch));
    EXPECT_EQ(rows(at_once), rows(by_byte));
    EXPECT_EQ(at_once.x, by_byte.x);
    EXPECT_EQ(at_once.y, by_byte.y);
    EXPECT_EQ(at_once.departed, by_byte.departed);
    // The dirty marks must agree too, since a backend relies on them to know which rows to show
    // again.
    EXPECT_TRUE(
        std::equal(std::begin(at_once.dirty), std::end(at_once.dirty), std::begin(by_byte.dirty)));
  }
}

TEST(Screen, ScrollsBelowRow25) {
  Screen screen;
  screen_write(screen, "top with blanks   \r");
  // The first text ended on row 2, so each pass fills row i; only the last carriage return, given
  // on row 25, scrolls.
  for (int i = 2; i <= 25; ++i) screen_write(screen, "row " + std::to_string(i) + "\r");
  // The 25th line end moved below row 25: row 1 departed, trailing blanks cut.
  EXPECT_EQ(screen.departed, "top with blanks\n");
  EXPECT_EQ(screen_row(screen, 1), "row 2");
  EXPECT_EQ(screen_row(screen, 24), "row 25");
  EXPECT_EQ(screen_row(screen, 25), "");
  EXPECT_EQ(screen.x, 1);
  EXPECT_EQ(screen.y, 25);

  // The cursor is on the blank row 25, so this scrolls once more: row 2, now at the top, departs,
  // and the blank row moves up to 24.
  screen_write(screen, "\r");  // an empty row departs as an empty line
  EXPECT_EQ(screen.departed, "top with blanks\nrow 2\n");

  // Wrapping on row 25 scrolls too.
  Screen wrapped;
  screen_goto(wrapped, 1, 1);
  screen_write(wrapped, "first");
  screen_goto(wrapped, 80, 25);
  // X fills column 80 of row 25 and wraps, which scrolls it up to row 24 and sends "first" out; Y
  // then lands in column 1 of the new row 25.
  screen_write(wrapped, "XY");
  EXPECT_EQ(wrapped.departed, "first\n");
  EXPECT_EQ(screen_row(wrapped, 24), std::string(79, ' ') + "X");
  EXPECT_EQ(screen_row(wrapped, 25), "Y");
  EXPECT_EQ(wrapped.x, 2);
  EXPECT_EQ(wrapped.y, 25);
}

TEST(Screen, GotoClampsToTheNearestEdge) {
  struct Case {
    int x, y, want_x, want_y;
  };
  // Each coordinate is clamped on its own: -5,30 becomes 1,25, while 80,1 and 1,25 lie on the
  // edges and stay.
  const Case cases[] = {{40, 12, 40, 12}, {0, 0, 1, 1},   {81, 26, 80, 25}, {-5, 30, 1, 25},
                        {80, 1, 80, 1},   {1, 25, 1, 25}, {200, -1, 80, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    Screen screen;
    screen_goto(screen, c.x, c.y);
    EXPECT_EQ(screen.x, c.want_x);
    EXPECT_EQ(screen.y, c.want_y);
  }
}

TEST(Screen, ClearToEndOfLine) {
  Screen screen;
  // The second row is there to show that the clear stops at the end of the cursor's row.
  screen_write(screen, "ABCDEFGH\rsecond");
  screen_goto(screen, 3, 1);
  screen_clear_eol(screen);
  EXPECT_EQ(screen_row(screen, 1), "AB");
  EXPECT_EQ(screen_row(screen, 2), "second");
  EXPECT_EQ(screen.x, 3);
  EXPECT_EQ(screen.y, 1);

  screen_goto(screen, 1, 3);
  screen_write(screen, std::string(80, 'z'));
  // At column 80 the count is 80 - 80 + 1 = 1, the smallest clear there is.
  screen_goto(screen, 80, 3);
  screen_clear_eol(screen);  // only the last cell
  EXPECT_EQ(screen_row(screen, 3), std::string(79, 'z'));
  EXPECT_EQ(screen.x, 80);
}

TEST(Screen, ClearDepartsRowsDownToTheLastNonBlank) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> placed;  // row, text
    std::string departed;
  };
  // Rows below the last non-blank one do not depart. With text in rows 1 and 3, row 2 gives an
  // empty line and rows 4 to 25 give nothing.
  const Case cases[] = {
      {"blank screen departs nothing", {}, ""},
      {"blank rows between are kept", {{1, "a"}, {3, "c  "}}, "a\n\nc\n"},
      {"leading blank rows are kept", {{2, "  b"}}, "\n  b\n"},
      {"down to row 25", {{25, "end"}}, std::string(24, '\n') + "end\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    for (const auto& [y, text] : c.placed) {
      // Going to each row directly, with texts too short to wrap, means nothing scrolls, so all
      // that departs comes from the clear.
      screen_goto(screen, 1, y);
      screen_write(screen, text);
    }
    screen_clear(screen);
    EXPECT_EQ(screen.departed, c.departed);
    EXPECT_EQ(rows(screen), std::vector<std::string>(kScreenHeight));
    EXPECT_EQ(screen.x, 1);
    EXPECT_EQ(screen.y, 1);
  }
}

}  // namespace
