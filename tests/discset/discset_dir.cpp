// SPDX-License-Identifier: MIT
// Whole-program runs of discset in sample working directories.
#include "discset_dir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

std::string snapshot(const std::filesystem::path& dir) {
  std::string all;
  std::vector<std::filesystem::path> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    entries.push_back(entry.path());
  }
  std::sort(entries.begin(), entries.end());
  for (const auto& path : entries) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) continue;
    all += path.lexically_relative(dir).string() + " mode " + std::to_string(st.st_mode) +
           " size " + std::to_string(st.st_size) + " mtime " + std::to_string(st.st_mtim.tv_sec) +
           "." + std::to_string(st.st_mtim.tv_nsec) + "\n";
    if (S_ISREG(st.st_mode) && (st.st_mode & 0444) != 0) all += read_file(path) + "\n";
  }
  return all;
}

RunResult run_discset(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  std::string before = snapshot(dir);
  RunResult result = run_program_in(DISCSET, dir, {.arguments = args});
  if (result.signal == SIGKILL) ADD_FAILURE() << "discset did not end";
  EXPECT_EQ(snapshot(dir), before) << "discset changed the working directory";
  return result;
}

void make_sample_dir(const std::filesystem::path& dir, unsigned packs, const std::string& mode) {
  ASSERT_EQ(make_sample_in(MAKE_SAMPLE, dir, packs, mode), 0);
}

void run_the_programs(const std::filesystem::path& dir) {
  run_programs(dir, 3);
}

void run_programs(const std::filesystem::path& dir, int count) {
  const char* programs[] = {SULKAREN, VOSTRELK, PINDRAVO};
  for (const char* program : programs) {
    if (count-- <= 0) return;
    RunOptions options;
    if (std::string(program) == PINDRAVO) options.input = "\r";
    RunResult run = run_program_in(program, dir, options);
    ASSERT_EQ(run.exit_code, 0) << program << "\n" << run.out << run.err;
  }
}

std::vector<std::string> finding_lines(const RunResult& run) {
  std::vector<std::string> lines = split_lines(run.out);
  if (!lines.empty()) lines.pop_back();
  return lines;
}
