// SPDX-License-Identifier: MIT
// The programs short of descriptors and of memory: a resource failure is the error stop with its
// number (4 for descriptors, 203 for memory), never "nothing found", a crash or an abort, and the
// terminal is given back or never taken.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "fault_run.h"
#include "sample_tree.h"
#include "support/error_stop.h"
#include "support/files.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // the sanitizer's run time takes the address space and malloc
#else
constexpr bool kSanitized = false;
#endif

struct Program {
  const char* binary;
  std::string input;
};

// The three programs' whole runs: the overview builder's an Enter run.
const Program kPrograms[] = {{SULKAREN, ""}, {VOSTRELK, ""}, {PINDRAVO, "\r"}};

// The error stop with number: two lines, the first of the fixed form.
void expect_stop(const RunResult& run, int number) {
  EXPECT_TRUE(ends_in_error_stop(run, number));
}

class ResourceLimits : public ::testing::Test {
 protected:
  // The files and the console of a run without any limit, from the sample working directory.
  void good_run(const Program& p) {
    write_tree(dir.path(), sample_working_dir());
    good = run_program_in(p.binary, dir.path(), {.input = p.input, .exit_checks = true});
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
  // The sanitizer's leak check opens files of its own at the end, which the limit refuses.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string asan_before = asan ? asan : "";
  if (kSanitized) setenv("ASAN_OPTIONS", (asan_before + ":detect_leaks=0").c_str(), 1);
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.binary);
    good_run(p);
    bool loaded = false, through = false;
    for (long limit = 3; limit <= 32 && !through; ++limit) {
      SCOPED_TRACE("limit " + std::to_string(limit));
      write_tree(dir.path(), sample_working_dir());
      RunResult run = run_program_in(
          p.binary, dir.path(), {.input = p.input, .descriptor_limit = limit, .exit_checks = true});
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
  if (kSanitized) setenv("ASAN_OPTIONS", asan_before.c_str(), 1);
}

// The outcomes of runs short of memory, for the record.
void print_outcomes(const std::string& what, const std::map<int, int>& outcomes) {
  std::cout << "[" << what << "]";
  for (const auto& [code, count] : outcomes) std::cout << " exit " << code << ": " << count;
  std::cout << "\n";
}

// Each allocation of a run (counted from main on, by the memory_faults interposer) fails in turn,
// once or from there on: the run ends as the good run (the allocation had a way round it) or with
// the error stop 203, never a crash, an abort or another number.
TEST_F(ResourceLimits, EveryFailedAllocationIsError203) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer's own allocator cannot be interposed";
  TempDir logs;
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.binary);
    good_run(p);
    setenv("LD_PRELOAD", MEMORY_FAULTS, 1);
    setenv("MEMORY_FAULT_LOG", (logs / "count").c_str(), 1);
    write_tree(dir.path(), sample_working_dir());
    RunResult counted =
        run_program_in(p.binary, dir.path(), {.input = p.input, .exit_checks = true});
    long allocations = std::atol(read_file(logs / "count").c_str());
    unsetenv("MEMORY_FAULT_LOG");
    EXPECT_EQ(counted.exit_code, 0) << counted.err;
    EXPECT_GT(allocations, 0);
    std::map<int, int> outcomes;
    for (const char* mode : {"once", "on"}) {
      setenv("MEMORY_FAULT_MODE", mode, 1);
      for (long at = 1; at <= allocations; ++at) {
        SCOPED_TRACE(std::string(mode) + " at allocation " + std::to_string(at));
        setenv("MEMORY_FAULT_AT", std::to_string(at).c_str(), 1);
        write_tree(dir.path(), sample_working_dir());
        RunResult run =
            run_program_in(p.binary, dir.path(), {.input = p.input, .exit_checks = true});
        ++outcomes[run.exit_code];
        if (run.exit_code == 0) {
          expect_as_good_run(run);
        } else {
          expect_stop(run, 203);
        }
      }
    }
    for (const char* name : {"LD_PRELOAD", "MEMORY_FAULT_MODE", "MEMORY_FAULT_AT"}) unsetenv(name);
    print_outcomes(fs::path(p.binary).filename().string() + ": " + std::to_string(allocations) +
                       " allocations, failed once and from there on",
                   outcomes);
  }
}

// Under every address-space limit, from the least that the program loads with (below it the
// loader gives up, exit 127) up to one that lets it through: the error stop 203, as the run or
// the fixed-text stop that needs no memory has it, then the good run.
TEST_F(ResourceLimits, AddressSpaceLimitsAreError203) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer's run time needs more address space than that";
  if (coverage_build()) {
    GTEST_SKIP() << "the coverage build's run time needs memory at the exit, and crashes without";
  }
  constexpr long kStep = 4096;
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.binary);
    good_run(p);
    long limit = 1 << 20;
    RunResult run;
    auto run_at = [&](long at) {
      write_tree(dir.path(), sample_working_dir());
      return run_program_in(p.binary, dir.path(),
                            {.input = p.input, .address_space_limit = at, .exit_checks = true});
    };
    while ((run = run_at(limit)).exit_code == 127 && limit < (64L << 20)) limit += 16 * kStep;
    while (limit > (1 << 20) && run_at(limit - kStep).exit_code != 127) limit -= kStep;
    std::map<int, int> outcomes;
    for (; limit < (64L << 20); limit += kStep) {
      SCOPED_TRACE("limit " + std::to_string(limit));
      run = run_at(limit);
      ++outcomes[run.exit_code];
      if (run.exit_code == 0) {
        expect_as_good_run(run);
        break;
      }
      expect_stop(run, 203);
    }
    EXPECT_EQ(run.exit_code, 0) << "no limit up to 64 MiB let the run through";
    print_outcomes(fs::path(p.binary).filename().string() + ": limits of 4 KiB steps up to " +
                       std::to_string(limit / 1024) + " KiB",
                   outcomes);
  }
}

}  // namespace
