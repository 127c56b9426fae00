// SPDX-License-Identifier: MIT
// Working directories for whole-program runs of vostrelk, and the disc information file that
// the layout predicts for them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/layouts.h"
#include "support/process.h"

// Templates whose bytes are distinct from their neighbours and from the texts written over them:
// the header template holds 128, 129, ... and the entry template 7, 8, ... (wrapping at 256).
std::string header_template();
std::string entry_template();

// Header field texts 1 to 6, as the header description gives them.
using Fields = expected::Fields;

// Six full-width field texts of letters and digits (expected::example_fields).
Fields sample_fields();

// The header description of the given mode (CR LF line ends): line 1, then the six fields.
std::string given_description(const Fields& fields, const std::string& mode_line = "GIVEN");

// The format list: the count line, then one line per code (CR LF line ends).
std::string format_list(int count, const std::vector<int>& codes);

// utils/ with the four inputs and an empty data/ in dir.
void make_working_dir(const TempDir& dir, const std::string& description, const std::string& list,
                      const std::string& header = header_template(),
                      const std::string& entries = entry_template());

// expected::info_header and expected::info_file over this folder's templates.
std::string expected_header(const Fields& fields, const std::string& header = header_template());

std::string expected_info(const Fields& fields, int n, const std::vector<int>& codes,
                          const std::string& header = header_template(),
                          const std::string& entries = entry_template());

// The run's console lines (standard output split at line ends).
std::vector<std::string> console_lines(const RunResult& run);

// The first line of standard error, the run-time error stop's message.
std::string error_line(const RunResult& run);
