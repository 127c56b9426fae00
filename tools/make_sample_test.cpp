// SPDX-License-Identifier: MIT
// make_sample run as a process: the files it writes against the byte rules of sample_data.h.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "sample_data.h"
#include "support/files.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;

// The exit code of make_sample with these arguments; its messages are dropped.
int make_sample(const std::string& arguments) {
  // The command goes through the shell, so callers must quote paths inside arguments themselves.
  int status =
      std::system((std::string("'") + MAKE_SAMPLE + "' " + arguments + " 2>/dev/null").c_str());
  // An end other than a normal exit gives -1, which no expected exit code of 0 can match.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::size_t entry_count(const fs::path& dir) {
  // Counts direct entries only, subdirectories included, and throws if dir does not exist.
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(MakeSample, WritesTheBytesThatSampleDataDescribes) {
  TempDir temp;
  fs::path dir = temp / "work";
  // No options are given, so this also pins the defaults: given mode and 12 packs.
  ASSERT_EQ(make_sample("'" + dir.string() + "'"), 0);
  EXPECT_EQ(read_file(dir / "utils/HEADER.ORG"), sample::header_template());
  EXPECT_EQ(read_file(dir / "utils/FILES116.ORG"), sample::entry_template());
  EXPECT_EQ(read_file(dir / "utils/HDR.DAT"), sample::overview_template());
  std::string description = read_file(dir / "utils/HEADER.DAT");
  EXPECT_EQ(description, sample::header_description(false));
  std::vector<std::string> lines = split_lines(description);
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines[0], "GIVEN\r");
  for (std::size_t field = 0; field < 6; ++field) {
    // The extra 1 is the CR, which stays on the line because the split is at LF.
    EXPECT_EQ(lines[field + 1].size(), sample::kFieldWidths[field] + 1) << lines[field + 1];
  }
  EXPECT_GE(sample::header_template().size(), 107u);
  EXPECT_GE(sample::entry_template().size(), sample::kEntryBlockSize);
  EXPECT_GE(sample::overview_template().size(), sample::kOverviewHeaderSize);

  ASSERT_EQ(entry_count(dir / "data"), 12u);
  for (unsigned image = 1; image <= 12; ++image) {
    SCOPED_TRACE(image);
    std::string pack = read_file(dir / "data" / sample::pack_name(image));
    ASSERT_EQ(pack.size(), sample::kPackSize);
    EXPECT_EQ(pack.substr(0, 11), "SAMPLE DATA");
    // Mismatches are counted so that a wrong pack gives one failure, not up to 45440 of them. The
    // writer reuses one buffer for all packs, so computing each byte afresh also shows up anything
    // left over from the pack before.
    std::size_t differ = 0;
    for (std::size_t o = 0; o < pack.size(); ++o) {
      // Plain char may be signed, and 0x80 would then compare as -128 with 128.
      if (static_cast<unsigned char>(pack[o]) != sample::pack_byte(image, o)) ++differ;
    }
    EXPECT_EQ(differ, 0u);
  }
}

TEST(MakeSample, AutomaticModeAndNoPacks) {
  TempDir temp;
  // The temporary directory itself is the target: it exists but is empty, which the tool accepts.
  ASSERT_EQ(make_sample("'" + temp.path().string() + "' --mode auto --packs 0"), 0);
  EXPECT_EQ(read_file(temp / "utils/HEADER.DAT"), sample::header_description(true));
  EXPECT_EQ(read_file(temp / "utils/HEADER.DAT").substr(0, 6), "AUTO\r\n");
  EXPECT_EQ(entry_count(temp / "data"), 0u);
}

TEST(MakeSample, RefusesWhatItCannotDo) {
  TempDir temp;
  write_file(temp / "full/old.txt", "x");
  std::string fresh = "'" + (temp / "fresh").string() + "'";
  // 65536 has five digits and so passes the length check, failing only against the maximum of
  // 65535. The last two rows are refused by the directory check, the others while the arguments
  // are read.
  const std::pair<const char*, std::string> cases[] = {
      {"no directory", ""},
      {"an option alone", "--packs 3"},
      {"no count", fresh + " --packs"},
      {"a count that is no number", fresh + " --packs x"},
      {"a count above the largest image number", fresh + " --packs 65536"},
      {"an unknown mode", fresh + " --mode other"},
      {"two directories", fresh + " " + fresh},
      {"a directory that is not empty", "'" + (temp / "full").string() + "'"},
      {"a file", "'" + (temp / "full/old.txt").string() + "'"},
  };
  for (const auto& [what, arguments] : cases) {
    SCOPED_TRACE(what);
    // Any nonzero result will do, because usage errors exit with 2 and directory errors with 1.
    EXPECT_NE(make_sample(arguments), 0);
  }
  // Shows that bad arguments are refused before any directory is made, even when a usable one was
  // named first.
  EXPECT_FALSE(fs::exists(temp / "fresh"));
}

}  // namespace
