// SPDX-License-Identifier: MIT
// Whole-program runs of discset in sample working directories, each checked to leave the
// directory exactly as it was.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/json_doc.h"
#include "support/process.h"

// Every entry under dir with its type, permissions, size, modification time and bytes.
std::string snapshot(const std::filesystem::path& dir);

// Runs discset with args in the working directory dir and expects dir unchanged by it.
RunResult run_discset(const std::filesystem::path& dir, const std::vector<std::string>& args,
                      const RunOptions& options = {});

// A sample working directory of make_sample with the given packs and mode.
void make_sample_dir(const std::filesystem::path& dir, unsigned packs,
                     const std::string& mode = "given");

// Runs the scanner, the disc-info builder and the overview builder (Enter) in dir, each to 0.
void run_the_programs(const std::filesystem::path& dir);

// The finding lines of check's text output: all lines but the summary.
std::vector<std::string> finding_lines(const RunResult& run);

// Runs the first count of the scanner, the disc-info builder and the overview builder.
void run_programs(const std::filesystem::path& dir, int count);

// Text as discset's text output shows it: bytes below 32 and 127 to 159 as \xNN, the backslash
// as \\.
std::string shown_bytes(std::string_view text);

// One finding of check: its level, code and file (a '*' at its end: any file that starts so),
// and a part of its message.
struct Expected {
  std::string level;
  std::string code;
  std::string file;
  std::string part;
};

// The check of dir with args ("check" and its options), as text and as JSON: the same findings
// either way, each one expected and no other, and the exit code; returns the JSON document.
Json expect_check(const std::filesystem::path& dir, const std::vector<Expected>& expected,
                  int exit_code, const std::vector<std::string>& args = {"check"},
                  const RunOptions& options = {});
