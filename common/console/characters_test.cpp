// SPDX-License-Identifier: MIT
// The window's character model: text to cells under UTF-8 and under a single-byte locale, and
// the characters that typing and backspace go by.
#include "console/characters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Characters, TextToCells) {
  struct Case {
    const char* what;
    std::string text;
    std::string utf8_cells;  // under a UTF-8 locale; under any other the cells are the bytes
  };
  const Case cases[] = {
      {"ASCII and control bytes as they are", "ab\r\b\a~", "ab\r\b\a~"},
      {"a Latin-1 character is one cell", "d\xc3\xa9j\xc3\xa0 \xc2\xa0\xc3\xbf",
       "d\xe9j\xe0 \xa0\xff"},
      {"beyond Latin-1, one '?' a character", "\xe2\x82\xac\xf0\x9f\x98\x80x", "??x"},
      {"bytes that begin no sequence are cells of their own",
       "img\xe9"
       "1\xa0\xff\x80",
       "img\xe9"
       "1\xa0\xff\x80"},
      {"overlong forms and surrogates are no characters", "\xc0\xaf\xe0\x80\xaf\xed\xa0\x80",
       "\xc0\xaf\xe0\x80\xaf\xed\xa0\x80"},
      {"a sequence cut by the end of the text", "a\xc3", "a\xc3"},
      {"a sequence cut by another byte", "\xe2\x82x", "\xe2\x82x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(text_to_cells(c.text, true), c.utf8_cells);
    EXPECT_EQ(text_to_cells(c.text, false), c.text);
  }
}

TEST(Characters, TypedCharactersAndBackspace) {
  // The start of a sequence waits for its rest; once whole it is one character.
  EXPECT_TRUE(first_character("\xe2", true).incomplete);
  EXPECT_TRUE(first_character("\xe2\x82", true).incomplete);
  FirstCharacter euro = first_character("\xe2\x82\xac", true);
  EXPECT_FALSE(euro.incomplete);
  EXPECT_EQ(euro.size, 3u);
  FirstCharacter broken = first_character("\xe2x", true);
  EXPECT_FALSE(broken.incomplete);
  EXPECT_EQ(broken.size, 1u);
  EXPECT_FALSE(first_character("\xe2", false).incomplete);

  struct Case {
    std::string text;
    std::size_t utf8_last;  // the bytes that one backspace takes back under UTF-8
  };
  const Case cases[] = {{"", 0},
                        {"ab", 1},
                        {"d\xc3\xa9", 2},
                        {"\xe2\x82\xac", 3},
                        {"\xf0\x9f\x98\x80", 4},
                        {"a\xa9", 1},
                        {"\xe2\x82", 1},
                        {"\xc3\xc3\xa9", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(last_character_size(c.text, true), c.utf8_last);
    EXPECT_EQ(last_character_size(c.text, false), c.text.empty() ? 0u : 1u);
  }
}

}  // namespace
