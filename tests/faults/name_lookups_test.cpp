// SPDX-License-Identifier: MIT
// Name look-ups and creates in whole runs, seen through the file_faults interposer's log: a run
// lists a directory at most once however many names it looks up there without regard to case,
// and a file that a run has just made is never emptied again, while an earlier one still is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fault_run.h"
#include "sample_tree.h"
#include "support/files.h"
#include "support/layouts.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;

// The readings of a directory (a path relative to cwd, such as "data") that a run made.
int listings_of(const FaultRun& run, const fs::path& cwd, const std::string& dir) {
  int count = 0;
  for (const FileOp& op : run.ops) {
    std::string path = relative_path(op.path, cwd);
    while (!path.empty() && path.back() == '/') path.pop_back();
    if (op.op == "opendir" && path == dir) ++count;
  }
  return count;
}

bool emptied(const FaultRun& run, const fs::path& cwd, const std::string& file) {
  for (const FileOp& op : run.ops) {
    if (op.op == "ftruncate" && relative_path(op.path, cwd) == file) return true;
  }
  return false;
}

// The sample's three packs named in lower case, among other entries that are no packs, some of
// them 8.3 names in lower case too.
Tree lower_case_packs() {
  Tree tree = sample_working_dir();
  for (unsigned n = 1; n <= 3; ++n) {
    std::string name = sample::pack_name(n);
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    tree["data/" + lower] = tree["data/" + name];
    tree.erase("data/" + name);
  }
  for (int i = 0; i < 60; ++i) {
    tree["data/note" + std::to_string(i) + ".txt"] = "";
    tree["data/IMG" + std::to_string(i) + ".JPG"] = "";
    tree["data/a photo of image " + std::to_string(i) + ".jpeg"] = "";
  }
  return tree;
}

TEST(NameLookups, EachDirectoryIsListedOnceARun) {
  struct Case {
    const char* program;
    std::string keys;
    const char* output;
    std::string bytes;  // what the output holds after the run
  };
  const Case cases[] = {
      {SULKAREN, "", "utils/FORMAT.DAT",
       crlf_lines({"3", std::to_string(expected::sample_code(1)),
                   std::to_string(expected::sample_code(2)),
                   std::to_string(expected::sample_code(3))})},
      {PINDRAVO, "\r", "data/OVERVIEW.PCD", expected::sample_overview(3)},
  };
  TempDir work;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    write_tree(work.path(), lower_case_packs());
    wait_until_changes_show(work.path());
    FaultRun run = run_under_faults(c.program, work.path(), {.input = c.keys});
    ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
    EXPECT_EQ(read_file(work / c.output), c.bytes);
    // The scanner's own search is the one listing of data/; pindravo lists it for its first
    // pack. utils\Tralmok.ini is found by its upper-case spelling, with no listing.
    EXPECT_EQ(listings_of(run, work.path(), "data"), 1);
    EXPECT_EQ(listings_of(run, work.path(), "utils"), 0);
  }
}

TEST(Creates, AFileTheRunMadeIsNotEmptiedAgain) {
  struct Case {
    const char* program;
    std::string keys;
    std::vector<std::string> outputs;
  };
  const Case cases[] = {
      {SULKAREN, "", {"utils/FORMAT.DAT", "utils/TRALMOK.INI"}},
      {VOSTRELK, "", {"data/INFO.PCD"}},
      {PINDRAVO, "\r", {"data/OVERVIEW.PCD"}},
  };
  TempDir work;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Tree written[2];
    for (bool earlier : {false, true}) {
      SCOPED_TRACE(earlier ? "earlier outputs there" : "no earlier outputs");
      Tree start = sample_working_dir();
      // pindravo reads the settings file that the scanner writes: it stays.
      if (!earlier) {
        for (const std::string& output : c.outputs) start.erase(output);
      }
      write_tree(work.path(), start);
      FaultRun run = run_under_faults(c.program, work.path(), {.input = c.keys});
      ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
      for (const std::string& output : c.outputs) {
        SCOPED_TRACE(output);
        EXPECT_EQ(emptied(run, work.path(), output), earlier);
      }
      written[earlier] = read_tree(work.path());
    }
    for (const std::string& output : c.outputs) EXPECT_EQ(written[0][output], written[1][output]);
  }
}

}  // namespace
