// SPDX-License-Identifier: MIT
// In-process tests of the rules of discset's own: the generated header fields' forms and how
// texts from files reach its output.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "finding_codes.h"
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

// Control bytes (C0 and C1) never reach the output raw, and a backslash cannot pass for an
// escape; JSON keeps every byte as its code point.
TEST(Report, TextsFromFilesAreEscaped) {
  std::string bytes = std::string("a\x1b[2J\n\\\"") + '\0' + "\x7f\x9b\x9f\xa0\xe9";
  EXPECT_EQ(escaped(bytes), "a\\x1B[2J\\x0A\\\\\"\\x00\\x7F\\x9B\\x9F\xa0\xe9");
  EXPECT_EQ(escaped("IMG\\x1B.PCD"), "IMG\\\\x1B.PCD");
  EXPECT_EQ(json_string(bytes),
            "\"a\\u001B[2J\\u000A\\\\\\\"\\u0000\\u007F\\u009B\\u009F\\u00A0\\u00E9\"");
}

TEST(Report, CheckLinesAndSummary) {
  CheckReport report{"work",
                     false,
                     {{Code::file_read_only, "data/IMG0002.PCD", "is read-only; chmod"},
                      {Code::header_line_long, "utils/HEADER.DAT", "line 4 \"\x1b\" is cut"},
                      {Code::output_missing, "data/INFO.PCD", "not written yet"}},
                     2,
                     {"utils/FORMAT.DAT"}};
  std::string plain;
  Output to_plain(plain);
  write_check_text(report, to_plain);
  EXPECT_EQ(plain,
            "error  data/IMG0002.PCD: is read-only; chmod\n"
            "warning  utils/HEADER.DAT: line 4 \"\\x1B\" is cut\n"
            "1 error, 1 warning in work (2 image packs; checked: utils/FORMAT.DAT)\n");
  report.ready_mode = true;
  std::string ready;
  Output to_ready(ready);
  write_check_text(report, to_ready);
  EXPECT_EQ(ready,
            "error  data/IMG0002.PCD: is read-only; chmod\n"
            "error  utils/HEADER.DAT: line 4 \"\\x1B\" is cut\n"
            "error  data/INFO.PCD: not written yet\n"
            "3 errors, 0 warnings in work (2 image packs; checked: utils/FORMAT.DAT): not ready\n");
}

// The table of codes follows the enumeration, every code is distinct, and discset(1) lists each
// one with its meaning.
TEST(FindingCodes, OneTableListedInTheManualPage) {
  std::ifstream in(DISCSET_MANUAL);
  std::string manual((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(manual.empty()) << DISCSET_MANUAL;
  std::set<std::string> names;
  for (std::size_t i = 0; i < all_codes().size(); ++i) {
    const CodeInfo& info = all_codes()[i];
    SCOPED_TRACE(info.name);
    EXPECT_EQ(static_cast<std::size_t>(info.code), i);
    EXPECT_TRUE(names.insert(info.name).second);
    std::string roff_name;
    for (char c : std::string(info.name))
      roff_name += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(manual.find(".B " + roff_name + "\n" + info.meaning), std::string::npos)
        << "discset(1) does not list " << roff_name << " with \"" << info.meaning << "\"";
  }
}

}  // namespace
