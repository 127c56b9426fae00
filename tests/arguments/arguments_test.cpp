// SPDX-License-Identifier: MIT
// The programs' command line: --help (-h) and --version answer on standard output, anything else is
// refused with exit code 64, and in no case is a file of the working directory touched.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"

namespace fs = std::filesystem;

namespace {

struct Program {
  const char* name;
  const char* path;
};

const Program kPrograms[] = {
    {"sulkaren", SULKAREN}, {"vostrelk", VOSTRELK}, {"pindravo", PINDRAVO}};

// Every entry of the tree with its bytes, mode and modification time: a file rewritten with the
// same bytes still shows.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    struct stat st;
    lstat(entry.path().c_str(), &st);
    std::string state = std::to_string(st.st_mode) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
                        std::to_string(st.st_mtim.tv_nsec) + " ";
    if (entry.is_regular_file()) state += read_file(entry.path());
    entries[fs::relative(entry.path(), dir).string()] = state;
  }
  return entries;
}

std::string first_line(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// A whole sample working directory: every program would write into it if it ran.
class Arguments : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(make_sample_in(MAKE_SAMPLE, dir.path(), 3, "auto"), 0); }
  TempDir dir;
};

struct Case {
  std::vector<std::string> arguments;
  int exit_code;
  bool on_output;  // the answer on standard output, else the refusal on standard error
};

TEST_F(Arguments, AnswerOrRefuseBeforeAnyFileIsTouched) {
  const Case cases[] = {
      {{"--help"}, 0, true},
      {{"--version"}, 0, true},
      {{"-h"}, 0, true},
      {{"-H"}, 64, false},
      {{"--HELP"}, 64, false},
      {{"help"}, 64, false},
      {{"--help=all"}, 64, false},
      {{"--versions"}, 64, false},
      {{""}, 64, false},
      {{"-"}, 64, false},
      {{"--"}, 64, false},
      {{"a\nb\x01\x1b[2J\\c"}, 64, false},  // line feed, control bytes and a backslash
      {{"--help", "--version"}, 64, false},
      {{"--version", "x"}, 64, false},
      {{"x", "--help"}, 64, false},
  };
  // Keys that would start pindravo's transfer, had it run.
  RunOptions options{.input = "\r"};
  for (const Program& program : kPrograms) {
    for (const Case& c : cases) {
      std::string shown;
      for (const std::string& a : c.arguments) shown += "[" + a + "]";
      SCOPED_TRACE(std::string(program.name) + " " + shown);
      auto before = snapshot(dir.path());
      options.arguments = c.arguments;
      RunResult run = run_program_in(program.path, dir.path(), options);
      EXPECT_EQ(run.exit_code, c.exit_code);
      std::string name = program.name;
      if (!c.on_output) {
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, name + ": takes no arguments (see --help)\n");
      } else if (c.arguments[0] != "--version") {
        EXPECT_EQ(first_line(run.out), "Usage: " + name);
        EXPECT_EQ(run.err, "");
      } else {
        EXPECT_EQ(run.out, name + " (" PROJECT_NAME ") " PROJECT_VERSION "\n");
        EXPECT_EQ(run.err, "");
      }
      EXPECT_EQ(snapshot(dir.path()), before);
    }
  }
}

// Every line of every program's usage fits a terminal of 80 columns, with the cursor after it.
TEST(Usage, LinesFitEightyColumns) {
  for (const Program& program : {Program{"sulkaren", SULKAREN}, Program{"vostrelk", VOSTRELK},
                                 Program{"pindravo", PINDRAVO}, Program{"discset", DISCSET}}) {
    SCOPED_TRACE(program.name);
    RunResult run = run_program_in(program.path, {}, {.arguments = {"--help"}});
    ASSERT_EQ(run.exit_code, 0);
    for (const std::string& line : split_lines(run.out)) {
      EXPECT_LE(line.size(), 79u) << line;
    }
  }
}

// The fixture shows a run: without arguments each program writes into the directory.
TEST_F(Arguments, WithoutArgumentsEachProgramRuns) {
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    auto before = snapshot(dir.path());
    RunResult run = run_program_in(program.path, dir.path(), {.input = "\r"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(snapshot(dir.path()), before);
  }
}

// An answer that standard output cannot take is no success: the error stop's lines, error 101.
TEST_F(Arguments, AnswerThatCannotBeWrittenIsAShortWrite) {
  for (const Program& program : kPrograms) {
    for (const char* argument : {"--help", "--version"}) {
      SCOPED_TRACE(std::string(program.name) + " " + argument);
      RunResult run = run_program_in(
          "/bin/sh", dir.path(),
          {.arguments = {"-c", "exec \"$0\" \"$1\" >/dev/full", program.path, argument}});
      EXPECT_EQ(run.exit_code, 101);
      EXPECT_EQ(run.err,
                "Runtime error 101 at 0000:0001.\n"
                "could not write standard output: No space left on device\n");
    }
  }
}

}  // namespace
