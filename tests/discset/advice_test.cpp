// SPDX-License-Identifier: MIT
// The programs started outside an image set's working directory: each error stop says where to
// run the program and that discset check shows what is missing, and discset check there does.
#include <gtest/gtest.h>

#include "discset_dir.h"

namespace {

namespace fs = std::filesystem;

// Starts a program in a new directory that lacks either utils/ or data/, and compares its exit
// code and its whole standard error with a table row. discset check then runs in the same
// directory and must report that folder as missing. pindravo has two rows because it meets the
// folders at different steps: data/ at 0001:0001, utils/ at 0002:0001.
TEST(ProgramAdvice, OutsideAWorkingDirectorySaysWhereToRun) {
  const std::string advice =
      " in an image set's working directory, the folder that holds utils/ and data/ (discset "
      "check shows what is missing there)";
  const struct {
    const char* what;
    bool utils, data;
    const char* program;
    const char* name;
    std::string line1, line2;
  } cases[] = {
      {"no utils/", false, true, SULKAREN, "sulkaren", "Runtime error 003 at 0001:0001.",
       "could not create utils\\FORMAT.DAT: its directory does not exist; run sulkaren"},
      {"no utils/", false, true, VOSTRELK, "vostrelk", "Runtime error 003 at 0001:0001.",
       "could not open for reading utils\\HEADER.DAT: its directory does not exist; run "
       "vostrelk"},
      {"no data/", true, false, PINDRAVO, "pindravo", "Runtime error 003 at 0001:0001.",
       "could not create data\\OVERVIEW.PCD: its directory does not exist; run pindravo"},
      {"no utils/", false, true, PINDRAVO, "pindravo", "Runtime error 003 at 0002:0001.",
       "could not open for reading utils\\Tralmok.ini: its directory does not exist; run "
       "pindravo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", " + c.what);
    TempDir dir;
    if (c.utils) fs::create_directory(dir / "utils");
    if (c.data) fs::create_directory(dir / "data");
    RunResult run = run_program_in(c.program, dir.path(), {.input = "\r"});
    EXPECT_EQ(run.exit_code, 3);
    // The second line of a row ends with "run" and the program's name, and the advice begins with
    // a blank, so the two join into one sentence.
    EXPECT_EQ(run.err, c.line1 + "\n" + c.line2 + advice + "\n");
    RunResult check = run_discset(dir.path(), {"check", "--json"});
    EXPECT_EQ(check.exit_code, 1);
    bool shown = false;
    Json report = parse_json(check.out);
    for (const Json& f : report["findings"]) {
      // Each row leaves out exactly one folder, so a row that has utils/ must be the one that
      // lacks data/.
      shown =
          shown || (f["code"] == "folder-missing" && f["file"] == (c.utils ? "data/" : "utils/"));
    }
    EXPECT_TRUE(shown) << check.out;
  }
}

}  // namespace
