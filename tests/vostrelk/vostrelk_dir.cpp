// SPDX-License-Identifier: MIT
// Working directories for whole-program runs of vostrelk.
#include "vostrelk_dir.h"

#include <filesystem>

// Writes the inputs of a run and wraps the expected:: layout functions with this folder's
// templates, so the tests name only what they vary. A test usually calls make_working_dir, runs
// the program and compares data/INFO.PCD with expected_info. The 107 bytes are just what a run
// needs; the failure tests cut one off to provoke a short read.
std::string header_template() {
  return pattern_bytes(107, 128);
}

std::string entry_template() {
  // 700 is 4 + 6 * 116, exactly enough for the largest accepted count.
  return pattern_bytes(700, 7);
}

Fields sample_fields() {
  return expected::example_fields();
}

std::string given_description(const Fields& fields, const std::string& mode_line) {
  return crlf_lines({mode_line, fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]});
}

std::string format_list(int count, const std::vector<int>& codes) {
  // The count is written as given and need not match codes.size(), which lets tests build lists
  // that are too short or too long.
  std::vector<std::string> lines{std::to_string(count)};
  for (int code : codes) lines.push_back(std::to_string(code));
  return crlf_lines(lines);
}

void make_working_dir(const TempDir& dir, const std::string& description, const std::string& list,
                      const std::string& header, const std::string& entries) {
  write_file(dir / "utils/HEADER.DAT", description);
  write_file(dir / "utils/FORMAT.DAT", list);
  write_file(dir / "utils/HEADER.ORG", header);
  write_file(dir / "utils/FILES116.ORG", entries);
  std::filesystem::create_directories(dir / "data");
}

std::string expected_header(const Fields& fields, const std::string& header) {
  return expected::info_header(header, fields);
}

std::string expected_info(const Fields& fields, int n, const std::vector<int>& codes,
                          const std::string& header, const std::string& entries) {
  // The cast keeps the low 8 bits, as the count bytes do.
  return expected::info_file(header, fields, static_cast<std::uint8_t>(n), entries, codes);
}

std::vector<std::string> console_lines(const RunResult& run) {
  return split_lines(run.out);
}

std::string error_line(const RunResult& run) {
  std::vector<std::string> lines = split_lines(run.err);
  // Empty standard error gives an empty string, so the caller's comparison fails without indexing
  // an empty vector.
  return lines.empty() ? "" : lines[0];
}
