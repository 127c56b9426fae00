// SPDX-License-Identifier: MIT
// Whole-program runs of discset in sample working directories, each checked to leave the
// directory exactly as it was.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "json_value.h"
#include "support/files.h"
#include "support/process.h"

// Every entry under dir with its type, permissions, size, modification time and bytes.
std::string snapshot(const std::filesystem::path& dir);

// Runs discset with args in the working directory dir and expects dir unchanged by it.
RunResult run_discset(const std::filesystem::path& dir, const std::vector<std::string>& args);

// A sample working directory of make_sample with the given packs and mode.
void make_sample_dir(const std::filesystem::path& dir, unsigned packs,
                     const std::string& mode = "given");

// Runs the scanner, the disc-info builder and the overview builder (Enter) in dir, each to 0.
void run_the_programs(const std::filesystem::path& dir);

// The finding lines of check's text output: all lines but the summary.
std::vector<std::string> finding_lines(const RunResult& run);

// Runs the first count of the scanner, the disc-info builder and the overview builder.
void run_programs(const std::filesystem::path& dir, int count);
