// SPDX-License-Identifier: MIT
// Failed checks of a vostrelk run: the run-time error stop, and what data/INFO.PCD holds after it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "vostrelk_dir.h"

namespace fs = std::filesystem;

namespace {

// Spoils one thing at a time in a working directory that would otherwise succeed, runs the program
// and checks how it stops: exit code, two lines of standard error, last console line and the bytes
// left in data/INFO.PCD. The rows follow the order of the program's steps, so what is left grows
// from an untouched old file, through an empty one, to a header with its counts and part of the
// entry block.
const std::string kOldInfo = "an older disc information file";

// The header with its fields and the count bytes of three images.
std::string header_counts_for_three() {
  std::string info = expected_header(sample_fields());
  info[expected::kCountCopyOffset] = info[expected::kCountOffset] = 3;
  return info;
}

struct FailureCase {
  const char* name;
  std::function<void(const TempDir&)> spoil;  // applied to a working directory of three images
  long file_size_limit;
  // In each row this equals the number in the error line, so 2 goes with "Runtime error 002".
  int exit_code;
  std::string error_line;
  std::string named_file;           // the second line names it
  std::optional<std::string> info;  // data/INFO.PCD afterwards; nullopt: it does not exist
  std::string last_console_line;
};

TEST(VostrelkFailures, ErrorStopNumberPlaceAndWhatIsLeft) {
  // Failures at 0001:0001 and 0001:0002 come before the output is created, so an old file survives
  // them; from 0003:0001 on it has been emptied, and an empty string, not nullopt, is expected.
  // The short templates sit one byte under the need: 106 of 107, and 21 of 4 + 6 * 3 = 22. With a
  // limit of 50 the raw template bytes are left, without fields. With 110 the block, which starts
  // at 102 over the header's tail, gets 110 - 102 = 8 bytes in.
  const FailureCase cases[] = {
      {"header description missing", [](const TempDir& d) { fs::remove(d / "utils/HEADER.DAT"); },
       -1, 2, "Runtime error 002 at 0001:0001.", "utils\\HEADER.DAT", std::nullopt,
       "Open files ...."},
      {"header description missing, old file kept",
       [](const TempDir& d) {
         fs::remove(d / "utils/HEADER.DAT");
         write_file(d / "data/INFO.PCD", kOldInfo);
       },
       -1, 2, "Runtime error 002 at 0001:0001.", "utils\\HEADER.DAT", kOldInfo, "Open files ...."},
      {"format list missing",
       [](const TempDir& d) {
         fs::remove(d / "utils/FORMAT.DAT");
         write_file(d / "data/INFO.PCD", kOldInfo);
       },
       -1, 2, "Runtime error 002 at 0001:0002.", "utils\\FORMAT.DAT", kOldInfo, "Open files ...."},
      {"old file read-only",
       [](const TempDir& d) {
         write_file(d / "data/INFO.PCD", kOldInfo);
         fs::permissions(d / "data/INFO.PCD", fs::perms::owner_read | fs::perms::group_read);
       },
       -1, 5, "Runtime error 005 at 0001:0003.", "data\\INFO.PCD", kOldInfo, "Open files ...."},
      {"data directory missing", [](const TempDir& d) { fs::remove_all(d / "data"); }, -1, 3,
       "Runtime error 003 at 0001:0003.", "data\\INFO.PCD", std::nullopt, "Open files ...."},
      {"header template missing", [](const TempDir& d) { fs::remove(d / "utils/HEADER.ORG"); }, -1,
       2, "Runtime error 002 at 0003:0001.", "utils\\HEADER.ORG", "", "Create New Header ..."},
      {"header template read-only",
       [](const TempDir& d) {
         fs::permissions(d / "utils/HEADER.ORG", fs::perms::owner_read | fs::perms::group_read);
       },
       -1, 5, "Runtime error 005 at 0003:0001.", "utils\\HEADER.ORG", "", "Create New Header ..."},
      {"header template of 106 bytes",
       [](const TempDir& d) {
         write_file(d / "utils/HEADER.ORG", header_template().substr(0, 106));
       },
       -1, 100, "Runtime error 100 at 0003:0003.", "utils\\HEADER.ORG", "",
       "Create New Header ..."},
      {"entry template missing", [](const TempDir& d) { fs::remove(d / "utils/FILES116.ORG"); }, -1,
       2, "Runtime error 002 at 0005:0001.", "utils\\FILES116.ORG", header_counts_for_three(),
       "Create new formatlist ..."},
      {"entry template one byte short",
       [](const TempDir& d) {
         write_file(d / "utils/FILES116.ORG", entry_template().substr(0, 4 + 6 * 3 - 1));
       },
       -1, 100, "Runtime error 100 at 0005:0002.", "utils\\FILES116.ORG", header_counts_for_three(),
       "Create new formatlist ..."},
      {"disc full in the header", [](const TempDir&) {}, 50, 101, "Runtime error 101 at 0003:0006.",
       "data\\INFO.PCD", header_template().substr(0, 50), "Create New Header ..."},
      {"disc full in the entry block", [](const TempDir&) {}, 110, 101,
       "Runtime error 101 at 0005:0005.", "data\\INFO.PCD",
       header_counts_for_three().substr(0, 102) + entry_template().substr(0, 8),
       "Create new formatlist ..."},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    make_working_dir(dir, given_description(sample_fields()), format_list(3, {17, 4, 66}));
    // This has to follow make_working_dir, because the spoilers remove, overwrite or protect files
    // that it has just written.
    c.spoil(dir);
    RunOptions options;
    options.file_size_limit = c.file_size_limit;
    RunResult run = run_program_in(VOSTRELK, dir.path(), options);
    EXPECT_EQ(run.exit_code, c.exit_code);
    std::vector<std::string> err = split_lines(run.err);
    // Later lines index err[0] and err[1], so a wrong count has to stop here; an ASSERT also ends
    // the whole test, and the remaining rows are not run.
    ASSERT_EQ(err.size(), 2u) << run.err;
    EXPECT_EQ(err[0], c.error_line);
    EXPECT_NE(err[1].find(c.named_file), std::string::npos) << err[1];
    // This tests whether a value is present, not whether the text is empty, so a row with "" still
    // demands an existing file of zero bytes.
    if (c.info) {
      EXPECT_EQ(read_file(dir / "data/INFO.PCD"), *c.info);
    } else {
      EXPECT_FALSE(fs::exists(dir / "data/INFO.PCD"));
    }
    std::vector<std::string> lines = console_lines(run);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.last_console_line);
  }
}

}  // namespace
