// SPDX-License-Identifier: MIT
// The image count, the entry block and the format codes from utils/FORMAT.DAT.
#include <gtest/gtest.h>

#include "vostrelk_dir.h"

namespace {

// Feeds different utils/FORMAT.DAT texts to whole runs and compares the resulting file and console
// with a prediction. Accepted lists go through the table, where the count and the number of
// handled codes are separate because they can differ; counts over the limit have a test of their
// own.
struct ListCase {
  const char* name;
  std::string list;        // utils/FORMAT.DAT
  int n;                   // the count bytes
  std::vector<int> codes;  // the codes of the handled images
  std::string progress;    // the console's progress line
};

TEST(VostrelkFormatList, CountEntriesAndCodes) {
  // A count of 300 is kept as 300 - 256 = 44. A list that ends with its count line still handles
  // one image, with code 0, whereas a list that ends after some codes handles just those. Text
  // that is no plain number, such as "17 " or "x", gives 0, but a leading blank is accepted. The
  // literal is split after \x1a because the digit 4 would otherwise join the hex escape.
  const ListCase cases[] = {
      {"three images", format_list(3, {17, 4, 66}), 3, {17, 4, 66}, "1,2,3,"},
      {"fewer code lines than the count", format_list(3, {17, 4}), 3, {17, 4}, "1,2,"},
      {"more code lines than the count", format_list(2, {9, 8, 7, 6, 5}), 2, {9, 8}, "1,2,"},
      {"only the count line", format_list(2, {}), 2, {0}, "1,"},
      {"count line without its line end", "2", 2, {0}, "1,"},
      {"empty list", "", 0, {}, ""},
      {"count 0", format_list(0, {5, 6}), 0, {}, ""},
      {"count 300 keeps its low 8 bits", format_list(300, {1, 2, 3}), 44, {1, 2, 3}, "1,2,3,"},
      {"trailing blank gives 0", crlf_lines({"3", "17 ", " 4", "x"}), 3, {0, 4, 0}, "1,2,3,"},
      {"end-of-file mark ends the list",
       "3\r\n17\r\n\x1a"
       "4\r\n",
       3,
       {17},
       "1,"},
      {"twelve images",
       format_list(12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
       12,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
       "1,2,3,4,5,6,7,8,9,10,11,12,"},
      {"count 116", format_list(116, {60}), 116, {60}, "1,"},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    make_working_dir(dir, given_description(sample_fields()), c.list);
    RunResult run = run_program_in(VOSTRELK, dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(read_file(dir / "data/INFO.PCD"), expected_info(sample_fields(), c.n, c.codes));
    std::vector<std::string> lines = console_lines(run);
    // The fixed number of lines guards the indexes below; the progress line is present even when
    // it is empty.
    ASSERT_EQ(lines.size(), 17u) << run.out;
    EXPECT_EQ(lines[12], "Create new formatlist ...");
    EXPECT_EQ(lines[13], c.progress);
    EXPECT_EQ(lines[14], "Ok !");
    EXPECT_EQ(lines[15], "");
  }
}

TEST(VostrelkFormatList, CountAbove116IsRefusedBeforeTheCountBytes) {
  // The limit applies to the low 8 bits: 373 is refused because 373 - 256 = 117, while 300 passes
  // in the table above as 44.
  for (int count : {117, 255, 373}) {
    SCOPED_TRACE(count);
    TempDir dir;
    make_working_dir(dir, given_description(sample_fields()), format_list(count, {1, 2, 3}));
    RunResult run = run_program_in(VOSTRELK, dir.path());
    EXPECT_EQ(run.exit_code, 201);
    EXPECT_EQ(error_line(run), "Runtime error 201 at 0004:0002.");
    EXPECT_NE(run.err.find("utils\\FORMAT.DAT"), std::string::npos) << run.err;
    // The header is written, the count bytes still hold the header template's.
    EXPECT_EQ(read_file(dir / "data/INFO.PCD"), expected_header(sample_fields()));
    EXPECT_EQ(console_lines(run).back(), "Create new formatlist ...");
  }
}

}  // namespace
