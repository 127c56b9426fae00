// SPDX-License-Identifier: MIT
// Names and paths that a file or a terminal cannot take as they are: control bytes in a pack's
// name or a settings line (the error stop shows them escaped, never raw), a NUL in a name (never
// cut into another path), a working directory whose path a settings line cannot carry (refused
// before the exchange files get a line), and a backslash in the working directory's own name
// (part of that name, not a separator).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fault_run.h"
#include "sample_tree.h"
#include "support/error_stop.h"
#include "support/files.h"
#include "support/layouts.h"
#include "support/process.h"
#include "support/same_bytes.h"

namespace {

namespace fs = std::filesystem;

// Standard error holds exactly the error stop's two lines, with no control byte but their ends.
void expect_visible_error_lines(const RunResult& run, int number, const std::string& shown) {
  for (char c : run.err) {
    unsigned char b = static_cast<unsigned char>(c);
    EXPECT_TRUE(c == '\n' || (b >= 32 && b != 127)) << "a raw control byte " << int(b);
  }
  ASSERT_TRUE(ends_in_error_stop(run, number));
  std::vector<std::string> err = split_lines(run.err);
  EXPECT_NE(err[1].find(shown), std::string::npos) << err[1];
}

TEST(HostileNames, RefusedWithTheirControlBytesShown) {
  const Tree start = sample_working_dir();
  Tree escape_pack = start;
  escape_pack["data/IMG\x1b[2J.PCD/"] = "";  // a directory: it cannot be opened as a pack
  Tree escapes_emptied = escape_pack;
  escapes_emptied["utils/FORMAT.DAT"] = "";
  escapes_emptied["utils/TRALMOK.INI"] = "";
  Tree emptied = start;
  emptied["utils/FORMAT.DAT"] = "";
  emptied["utils/TRALMOK.INI"] = "";

  Tree title_line = start;
  title_line["utils/TRALMOK.INI"] = crlf_lines({"\x1b]2;owned\a\x1b[?1049hdata\\", "1", "3"});
  Tree header_copied = title_line;  // the header with its count, then the first pack's stop
  header_copied["data/OVERVIEW.PCD"] =
      expected::sample_overview(3).substr(0, expected::kOverviewHeaderSize);

  Tree nul_line = start;
  nul_line["utils/TRALMOK.INI"] = crlf_lines({std::string("data/IMG0002.PCD\0", 17), "1", "3"});

  struct Case {
    const char* what;
    const char* program;
    std::string cwd_name;  // the working directory's own name, made for the run
    Tree before;
    std::string input;
    int exit_code;
    std::string shown;  // in the second error line
    Tree after;
  };
  const Case cases[] = {
      {"a pack named with a screen wipe", SULKAREN, "", escape_pack, "", 5, "IMG\\x1B[2J.PCD",
       escapes_emptied},
      {"an image path holding a title and the alternate screen", PINDRAVO, "", title_line, "\r", 3,
       "\\x1B]2;owned\\x07\\x1B[?1049hdata", header_copied},
      {"an image path ending in a NUL", PINDRAVO, "", nul_line, "\r", 3, "data/IMG0002.PCD\\x00",
       nul_line},
      {"a working directory with a line feed", SULKAREN, "disc\none", start, "", 3,
       "disc\\x0Aone/data/", emptied},
      {"a working directory with a carriage return", SULKAREN, "disc\rone", start, "", 3,
       "disc\\x0Done/data/", emptied},
      {"a working directory with a Ctrl+Z", SULKAREN, "disc\x1aone", start, "", 3,
       "disc\\x1Aone/data/", emptied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir top;
    fs::path cwd = top / c.cwd_name;
    fs::create_directories(cwd);
    write_tree(cwd, c.before);
    RunResult run = run_program_in(c.program, cwd, {.input = c.input, .exit_checks = true});
    expect_visible_error_lines(run, c.exit_code, c.shown);
    expect_same_tree(read_tree(cwd), c.after);
  }
}

// A backslash in the working directory's name is part of that name: the scanner writes the data
// directory's path as the host has it, and the overview builder finds the packs by it.
TEST(HostileNames, BackslashInTheWorkingDirectoryIsPartOfItsName) {
  TempDir top;
  const fs::path cwd = top / "disc\\one";
  fs::create_directories(cwd);
  Tree start = sample_working_dir();
  start.erase("utils/TRALMOK.INI");
  write_tree(cwd, start);
  RunResult scan = run_program_in(SULKAREN, cwd, {.exit_checks = true});
  ASSERT_EQ(scan.exit_code, 0) << scan.err;
  EXPECT_EQ(read_file(cwd / "utils/TRALMOK.INI"),
            crlf_lines({fs::canonical(cwd).string() + "/data/", "1", "3"}));
  RunResult overview = run_program_in(PINDRAVO, cwd, {.input = "\r", .exit_checks = true});
  EXPECT_EQ(overview.exit_code, 0) << overview.err;
  EXPECT_TRUE(same_bytes(read_file(cwd / "data/OVERVIEW.PCD"), expected::sample_overview(3)));
}

}  // namespace
