// SPDX-License-Identifier: MIT
// sulkaren's steps run in-process, twice in one process as a test or a fuzz target runs them.
#include "sulkaren.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/in_process.h"
#include "support/layouts.h"

namespace {

namespace fs = std::filesystem;

// A pack that holds only its format byte (offset 3586) and what comes before it.
std::string pack_with_format_byte(unsigned char byte) {
  std::string pack(expected::kFormatByteOffset + 1, '\0');
  pack[expected::kFormatByteOffset] = static_cast<char>(byte);
  return pack;
}

// The format table of a second run holds nothing of the first: image 1, found by the first run
// and missing in the second, has code 0 in the second run's list.
TEST(SulkarenSteps, SecondRunStartsClean) {
  TempDir dir;
  fs::create_directories(dir / "utils");
  for (unsigned n = 1; n <= 3; ++n) {
    write_file(dir / "data" / ("IMG000" + std::to_string(n) + ".PCD"),
               pack_with_format_byte(static_cast<unsigned char>(70 + n)));
  }
  InProcessRun first = run_in_process(RunSulkaren, dir.path(), "");
  ASSERT_EQ(first.exit_code, 0) << first.err;
  EXPECT_EQ(read_file(dir / "utils/FORMAT.DAT"), crlf_lines({"3", "3", "4", "5"}));

  fs::remove(dir / "data/IMG0001.PCD");
  fs::remove(dir / "data/IMG0003.PCD");
  InProcessRun second = run_in_process(RunSulkaren, dir.path(), "");
  ASSERT_EQ(second.exit_code, 0) << second.err;
  EXPECT_EQ(read_file(dir / "utils/FORMAT.DAT"), crlf_lines({"1", "0"}));
  const std::string image_path = fs::canonical(dir.path()).string() + "/data/";
  EXPECT_EQ(read_file(dir / "utils/TRALMOK.INI"), crlf_lines({image_path, "1", "1"}));
  EXPECT_EQ(
      split_lines(second.out),
      (std::vector<std::string>{"Open files ....Ok !", "IMG0002.PCD   4", "", "Gesamtfiles : 1", "",
                                "0,", image_path, "1", "1", "Closing all files !"}));
}

}  // namespace
