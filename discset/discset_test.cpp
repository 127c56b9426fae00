// SPDX-License-Identifier: MIT
// In-process tests of the rules of discset's own: the generated header fields' forms and how
// texts from files reach its output.
#include <gtest/gtest.h>

#include "header_fields.h"
#include "report.h"

namespace {

// Field 5 is the date month/day/year without leading zeros, cut to 8; field 6 takes its
// characters 1-2, 4-5 and 7-8 and one digit 0 to 8.
TEST(HeaderFields, DateFieldAndDateCode) {
  const struct {
    const char* date;
    const char* code;
    bool date_ok;
    bool code_ok;
  } cases[] = {
      {"12/25/19", "1225194", true, true},   // 25 December 1993
      {"3/5/1993", "3//1930", true, true},   // 5 March 1993
      {"12/5/199", "125/998", true, true},   // 5 December 1993
      {"3/25/199", "3/5/990", true, true},   // 25 March 1993
      {"12/25/19", "1225199", true, false},  // a draw is never 9
      {"12/25/19", "1225184", true, false},
      {"01/02/99", "0102991", false, false},  // leading zeros: a given text, not a date
      {"13/1/199", "13/1998", false, false},
      {"1/32/199", "1/3/998", false, false},
      {"1/1/0999", "1//0991", false, false},  // the year has four digits
      {"12-25-19", "1225194", false, false},
      {"12/25/1", "122514", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " " + c.code);
    EXPECT_EQ(is_date_field(c.date), c.date_ok);
    EXPECT_EQ(c.date_ok && is_date_code(c.date, c.code), c.code_ok);
  }
}

TEST(HeaderFields, RandomDigitsOverLineThree) {
  EXPECT_TRUE(is_random_digits("102030405060", 12));
  EXPECT_TRUE(is_random_digits("188888888888", 15));
  EXPECT_FALSE(is_random_digits("012345678012", 12));  // a leading 0 becomes 1
  EXPECT_FALSE(is_random_digits("123456789012", 12));  // no 9
  EXPECT_TRUE(is_random_digits("12345       ", 5));
  EXPECT_FALSE(is_random_digits("123456      ", 5));
  EXPECT_TRUE(is_random_digits("            ", 0));
}

TEST(HeaderFields, GivenAndAutomaticSources) {
  HeaderDescription given{false, {"GIVEN", "ABCDEFGHIJ", "12"}};
  EXPECT_EQ(expected_field(given, 1), "ABCDEFGH");
  EXPECT_EQ(expected_field(given, 2), "12          ");
  EXPECT_EQ(expected_field(given, 6), "       ");  // past the end: an empty line
  HeaderDescription automatic{true, {"AUTO", "A", "000000000000", "B", "C"}};
  EXPECT_EQ(expected_field(automatic, 1), "A       ");
  EXPECT_EQ(expected_field(automatic, 2), std::nullopt);
  EXPECT_EQ(expected_field(automatic, 4), "C   ");
  EXPECT_EQ(expected_field(automatic, 5), std::nullopt);
}

// Control bytes never reach the output raw; JSON keeps every byte as its code point.
TEST(Report, TextsFromFilesAreEscaped) {
  std::string bytes = std::string("a\x1b[2J\n\\\"") + '\0' + "\x7f\xe9";
  EXPECT_EQ(shown(bytes), "a\\x1B[2J\\x0A\\\"\\x00\\x7F\xe9");
  EXPECT_EQ(json_string(bytes), "\"a\\u001B[2J\\u000A\\\\\\\"\\u0000\\u007F\\u00E9\"");
}

TEST(Report, CheckLinesAndSummary) {
  CheckReport report{"work",
                     {{Level::error, "data/IMG0002.PCD", "is read-only; chmod"},
                      {Level::warning, "utils/HEADER.DAT", "line 4 is cut"}},
                     2,
                     {"utils/FORMAT.DAT"}};
  EXPECT_EQ(check_text(report),
            "error  data/IMG0002.PCD: is read-only; chmod\n"
            "warning  utils/HEADER.DAT: line 4 is cut\n"
            "1 error, 1 warning in work (2 image packs; checked: utils/FORMAT.DAT)\n");
}

}  // namespace
