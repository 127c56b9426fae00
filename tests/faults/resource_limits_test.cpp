// The programs short of descriptors: a resource failure is the error stop with its number (4),
// never "nothing found".
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "fault_run.h"
#include "sample_tree.h"
#include "test_support.h"

namespace {

struct Program {
  const char* binary;
  std::string input;
};

// The three programs' whole runs: the overview builder's an Enter run.
const Program kPrograms[] = {{SULKAREN, ""}, {VOSTRELK, ""}, {PINDRAVO, "\r"}};

// The error stop with number: two lines, the first of the fixed form.
void expect_stop(const RunResult& run, int number) {
  EXPECT_EQ(run.exit_code, number) << run.err;
  std::vector<std::string> err = split_lines(run.err);
  ASSERT_EQ(err.size(), 2u) << run.err;
  char head[32];
  std::snprintf(head, sizeof head, "Runtime error %03d at ", number);
  EXPECT_TRUE(
      std::regex_match(err[0], std::regex(std::string(head) + "[0-9A-F]{4}:[0-9A-F]{4}\\.")))
      << err[0];
}

class ResourceLimits : public ::testing::Test {
 protected:
  // The files and the console of a run without any limit, from the sample working directory.
  void good_run(const Program& p) {
    write_tree(dir.path(), sample_working_dir());
    good = run_program_in(p.binary, dir.path(), {.input = p.input});
    ASSERT_EQ(good.exit_code, 0) << good.err;
    good_files = read_tree(dir.path());
  }

  // A run that ended normally: the same console and files as the good run.
  void expect_as_good_run(const RunResult& run) {
    EXPECT_EQ(run.out, good.out);
    expect_same_tree(read_tree(dir.path()), good_files);
  }

  TempDir dir;
  RunResult good;
  Tree good_files;
};

// Every descriptor limit from the least that a program loads with (below it the loader gives up,
// exit 127) up to one that lets it through: error 4 until the run has the descriptors it needs,
// then the good run. The scanner whose data directory cannot be searched stops there, with both
// exchange files created empty.
TEST_F(ResourceLimits, TooFewDescriptorsAreError4) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.binary);
    good_run(p);
    bool loaded = false, through = false;
    for (long limit = 3; limit <= 32 && !through; ++limit) {
      SCOPED_TRACE("limit " + std::to_string(limit));
      write_tree(dir.path(), sample_working_dir());
      RunResult run =
          run_program_in(p.binary, dir.path(), {.input = p.input, .descriptor_limit = limit});
      if (!loaded && run.exit_code == 127) continue;
      loaded = true;
      through = run.exit_code == 0;
      if (through) {
        expect_as_good_run(run);
      } else {
        expect_stop(run, 4);
      }
      if (run.err.find("IMG????.PCD") != std::string::npos) {
        EXPECT_EQ(read_file(dir / "utils/FORMAT.DAT"), "");
        EXPECT_EQ(read_file(dir / "utils/TRALMOK.INI"), "");
      }
    }
    EXPECT_TRUE(through) << "no limit up to 32 let the run through";
  }
}

}  // namespace
