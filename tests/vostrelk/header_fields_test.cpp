// SPDX-License-Identifier: MIT
// The six header fields of data/INFO.PCD from utils/HEADER.DAT, in the given and the automatic
// mode, as whole-program runs.
#include <gtest/gtest.h>

#include <ctime>

#include "vostrelk_dir.h"

namespace {

// Console lines 5 to 10 hold the six field texts.
std::vector<std::string> field_lines(const RunResult& run) {
  std::vector<std::string> lines = console_lines(run);
  // A transcript that is too short gives an empty vector, which fails the comparison with six
  // texts instead of reading past the end.
  if (lines.size() < 11) return {};
  return std::vector<std::string>(lines.begin() + 4, lines.begin() + 10);
}

struct GivenCase {
  const char* name;
  std::string description;
  Fields fields;  // the field texts as cut, which the console shows
};

TEST(VostrelkHeader, GivenModeFieldsFromLinesTwoToSeven) {
  const Fields full = sample_fields();
  // Only an exact "AUTO" may switch the mode, so lower case or a blank on either side still means
  // given fields. Texts are cut at the field width, as "12/25/1993" becomes "12/25/19" in 8
  // characters, and lines that are missing count as empty fields.
  const GivenCase cases[] = {
      {"full-width lines", given_description(full), full},
      {"longer lines are cut",
       crlf_lines({"X", "ABCDEFGHIJK", "1234567890123456", "LONGERNAME!", "V1.23", "12/25/1993",
                   "CODE12345", "line 8 is ignored"}),
       {"ABCDEFGH", "123456789012", "LONGERNAM", "V1.2", "12/25/19", "CODE123"}},
      {"short and missing lines", crlf_lines({"", "AB", "", "C D"}), {"AB", "", "C D", "", "", ""}},
      {"keyword in lower case", given_description(full, "auto"), full},
      {"keyword with a blank after it", given_description(full, "AUTO "), full},
      {"keyword with a blank before it", given_description(full, " AUTO"), full},
      {"LF line ends", "MODE\nDISC0001\n123456789012\nPHOTOSETA\nV1.2\n07/04/96\nREF4711\n", full},
  };
  for (const GivenCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    make_working_dir(dir, c.description, format_list(1, {5}));
    RunResult run = run_program_in(VOSTRELK, dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(read_file(dir / "data/INFO.PCD"), expected_info(c.fields, 1, {5}));
    EXPECT_EQ(field_lines(run), std::vector<std::string>(c.fields.begin(), c.fields.end()));
  }
}

std::string date_text(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  // Month and day carry no leading zero, so 7 April 1996 is "4/7/1996"; tm_mon counts from 0 and
  // tm_year from 1900.
  return std::to_string(local.tm_mon + 1) + "/" + std::to_string(local.tm_mday) + "/" +
         std::to_string(local.tm_year + 1900);
}

bool digits_below_nine(const std::string& text) {
  for (char c : text) {
    // The digit 9 is rejected too: the accepted range is 0 to 8.
    if (c < '0' || c > '8') return false;
  }
  return true;
}

TEST(VostrelkHeader, AutomaticModeTakesDigitsAndDateFromTheSystem) {
  TempDir dir;
  make_working_dir(dir, crlf_lines({"AUTO", "DISC0001", "############", "PHOTOSETA", "V1.2"}),
                   format_list(0, {}));
  // The date is taken on both sides of the run, since the program reads the clock at some moment
  // between them.
  std::string before = date_text(std::time(nullptr));
  RunResult run = run_program_in(VOSTRELK, dir.path());
  std::string after = date_text(std::time(nullptr));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string info = read_file(dir / "data/INFO.PCD");
  // With a count of 0 the entry block is just its 4-byte prefix, 102 to 105, so the size stays
  // that of the header.
  ASSERT_EQ(info.size(), 107u);

  std::string digits = info.substr(10, 12);
  EXPECT_TRUE(digits_below_nine(digits)) << digits;
  EXPECT_NE(digits[0], '0') << digits;

  // A run across midnight may show either date.
  std::string field5 = info.substr(74, 8);
  std::string code = info.substr(95, 7);
  bool matched = false;
  for (const std::string& date : {before, after}) {
    // The parts come from fixed positions, not from the slashes: "12/25/2024" gives "122520", but
    // "4/7/1996" gives "4//196". The shortest date has 8 characters, so no substr starts past the
    // end.
    std::string code_part = date.substr(0, 2) + date.substr(3, 2) + date.substr(6, 2);
    // Field and code must agree with the same date, so a mixture of the two days does not pass.
    if (field5 == date.substr(0, 8) && code.substr(0, 6) == code_part) matched = true;
  }
  EXPECT_TRUE(matched) << "field 5 '" << field5 << "', date code '" << code << "', date " << before;
  EXPECT_TRUE(digits_below_nine(code.substr(6))) << code;

  // The random digits and the date, checked above, are taken from the output itself, so that every
  // other byte can still be compared exactly.
  Fields shown{"DISC0001", digits, "PHOTOSETA", "V1.2", field5, code};
  EXPECT_EQ(info, expected_info(shown, 0, {}));
  EXPECT_EQ(field_lines(run), std::vector<std::string>(shown.begin(), shown.end()));
}

}  // namespace
