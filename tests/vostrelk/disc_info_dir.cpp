// Working directories for whole-program runs of vostrelk.
#include "disc_info_dir.h"

#include <filesystem>

namespace {

// Builds the input files of a run and predicts the data/INFO.PCD they should lead to, so that a
// test can compare whole files. The prediction is laid down in layers: the first 107 template
// bytes, the six fields, the two count bytes, the entry block and last the format codes inside
// that block.
constexpr int kWidth[6] = {8, 12, 9, 4, 8, 7};
constexpr int kOffset[6] = {0, 10, 54, 70, 74, 95};

}  // namespace

std::string header_template() {
  return pattern_bytes(107, 128);
}

std::string entry_template() {
  return pattern_bytes(700, 7);
}

Fields sample_fields() {
  return {"DISC0001", "123456789012", "PHOTOSETA", "V1.2", "07/04/96", "REF4711"};
}

std::string given_description(const Fields& fields, const std::string& mode_line) {
  return crlf_lines({mode_line, fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]});
}

std::string format_list(int count, const std::vector<int>& codes) {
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
  std::string info = header.substr(0, 107);
  for (int i = 0; i < 6; ++i) {
    std::string field = fields[i].substr(0, kWidth[i]);
    // Cutting and then padding with blanks keeps each replacement exactly as wide as its slot, so
    // no later offset moves.
    field.resize(kWidth[i], ' ');
    info.replace(kOffset[i], kWidth[i], field);
  }
  return info;
}

std::string expected_info(const Fields& fields, int n, const std::vector<int>& codes,
                          const std::string& header, const std::string& entries) {
  std::string info = expected_header(fields, header);
  info[39] = static_cast<char>(n);
  info[31] = static_cast<char>(n);
  std::string block = entries.substr(0, 4 + 6 * n);
  // The string only ever grows here: n = 3 gives a block of 22 bytes and a size of 124, while n =
  // 0 ends at 106 and keeps all 107 header bytes.
  if (info.size() < 102 + block.size()) info.resize(102 + block.size());
  info.replace(102, block.size(), block);
  for (std::size_t k = 1; k <= codes.size(); ++k) {
    // The code is byte 4 of its 6-byte entry, 102 + 4 + 4 = 110 for the first, so it must follow
    // the block copy; codes may not outnumber n.
    info[110 + 6 * (k - 1)] = static_cast<char>(codes[k - 1]);
  }
  return info;
}

std::vector<std::string> console_lines(const RunResult& run) {
  return split_lines(run.out);
}

std::string error_line(const RunResult& run) {
  std::vector<std::string> lines = split_lines(run.err);
  return lines.empty() ? "" : lines[0];
}
