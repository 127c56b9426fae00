// SPDX-License-Identifier: MIT
// Fuzz target: a whole vostrelk run in-process on a header description and a format list from
// the input, with the disc information file held byte for byte against its layout.
//
// Input: byte 0 the case (below 11 all files there; 11 no header description, 12 no format
// list, 13 no data directory, 14 no header template, 15 no entry template); byte 1 the header
// template's length (below 16: b * 7, short; else 107 + b % 64); byte 2 the entry template's
// length (below 32: b * 22; else 700 + b % 16); byte 3 the seed of the random draws; bytes 4-5
// the year (1000 + w % 9000), byte 6 the month, byte 7 the day; bytes 8-9 the header
// description's length (w % 1024), then the header description; the rest (at most 2048 bytes)
// is the format list.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "program_run.h"
#include "reference_rules.h"
#include "runtime/clock.h"
#include "support/layouts.h"
#include "vostrelk.h"

namespace {

std::string template_bytes(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((seed + i * 7) % 251);
  return bytes;
}

struct Expected {
  int exit_code = 0;
  bool exists = true;       // data/INFO.PCD is there after the run
  std::string info;         // its bytes
  expected::Fields fields;  // the header field texts
  std::string progress;     // the progress line of the format list
  std::size_t draws = 0;    // from the random source: twelve digits and the date code's one
};

std::uint8_t held_in_8_bits(std::string_view line) {
  return static_cast<std::uint8_t>(reference_number16_or_zero(line));
}

// The six header fields from the header description (lines cut to 255, as short texts), in the
// mode that line 1 selects; draws and date as the run gets them.
void expect_fields(Expected& e, const std::string& description,
                   const std::vector<std::uint32_t>& draws, const Date& date) {
  ReferenceLines lines = reference_lines(description);
  auto line = [&](std::size_t i) { return reference_line(lines, i, 255); };
  if (line(0) != "AUTO") {
    for (int f = 0; f < 6; ++f) e.fields[f] = line(f + 1).substr(0, expected::kFieldWidth[f]);
    return;
  }
  e.draws = 13;
  e.fields[0] = line(1).substr(0, 8);
  std::string digits_line = line(2);
  for (std::size_t i = 0; i < 12 && i < digits_line.size(); ++i) {
    digits_line[i] = static_cast<char>('0' + draws[i]);
  }
  if (!digits_line.empty() && digits_line[0] == '0') digits_line[0] = '1';
  e.fields[1] = digits_line.substr(0, 12);
  e.fields[2] = line(3).substr(0, 9);
  e.fields[3] = line(4).substr(0, 4);
  std::string date_text =
      std::to_string(date.month) + "/" + std::to_string(date.day) + "/" + std::to_string(date.year);
  e.fields[4] = date_text.substr(0, 8);
  e.fields[5] = date_text.substr(0, 2) + date_text.substr(3, 2) + date_text.substr(6, 2) +
                static_cast<char>('0' + draws[12]);
}

// The whole run by the layout of data/INFO.PCD.
Expected expect_run(int which, const std::string& earlier, std::size_t header_size,
                    const std::string& entry_template, bool entry_there,
                    const std::string& description, const std::string& format_list,
                    const std::vector<std::uint32_t>& draws, const Date& date) {
  Expected e;
  if (which == 11 || which == 12) {  // a missing input: INFO.PCD is not yet created
    e.exit_code = 2;
    e.info = earlier;
    return e;
  }
  if (which == 13) {
    e.exit_code = 3;
    e.exists = false;
    return e;
  }
  if (which == 14 || header_size < 107) {
    e.exit_code = which == 14 ? 2 : 100;
    return e;
  }
  expect_fields(e, description, draws, date);
  e.info = expected::info_header(template_bytes(header_size, 11), e.fields);

  ReferenceLines lines = reference_lines(format_list);
  std::uint8_t n = held_in_8_bits(reference_line(lines, 0, 255));
  if (n > 116) {
    e.exit_code = 201;
    return e;
  }
  e.info[expected::kCountOffset] = e.info[expected::kCountCopyOffset] = static_cast<char>(n);
  std::size_t block = expected::kEntryPrefixSize + expected::kEntrySize * n;
  if (!entry_there || entry_template.size() < block) {
    e.exit_code = entry_there ? 100 : 2;
    return e;
  }
  expected::put_info_entries(e.info, n, entry_template);
  for (std::size_t k = 1; k <= n; ++k) {
    expected::put_info_code(e.info, k, held_in_8_bits(reference_line(lines, k, 255)));
    e.progress += std::to_string(k) + ",";
    std::size_t after = k < lines.lines.size() ? lines.lines[k].end : lines.data_end;
    if (after == lines.data_end) break;  // the end is tested after each image
  }
  return e;
}

bool printable(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 32) return false;
  }
  return true;
}

// The console of a whole run, when the fields hold no control bytes that move the cursor.
void check_console(const Expected& e, const std::string& out) {
  for (const std::string& field : e.fields) {
    if (!printable(field)) return;
  }
  std::vector<std::string> want = expected::vostrelk_transcript(e.fields, wrapped_rows(e.progress));
  std::vector<std::string> got = split_lines(out);
  FUZZ_CHECK(got == want, "the console showed \"" + shown(out) + "\"");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return -1;
  ByteReader in(data, size);
  int which = in.byte() % 16;
  std::uint8_t header_choice = in.byte();
  std::size_t header_size = header_choice < 16 ? header_choice * 7u : 107u + header_choice % 64;
  std::uint8_t entry_choice = in.byte();
  std::size_t entry_size = entry_choice < 32 ? entry_choice * 22u : 700u + entry_choice % 16;
  std::uint8_t seed = in.byte();
  Date date;
  date.year = 1000 + in.word() % 9000;
  date.month = 1 + in.byte() % 12;
  date.day = 1 + in.byte() % 31;
  std::string description = in.take(in.word() % 1024);
  std::string format_list = in.take(2048);

  std::vector<std::uint32_t> draws;
  for (std::uint32_t i = 0; i < 13; ++i) draws.push_back((seed * 7u + i * (seed % 5 + 1)) % 9);
  std::size_t next_draw = 0;
  set_date_source([date] { return date; });
  set_random_source({.seed = {}, .below = [&](std::uint32_t range) {
                       FUZZ_CHECK(range == 9 && next_draw < draws.size(),
                                  "a draw that the header has no use for");
                       return draws[next_draw++];
                     }});

  static const std::string dir = fuzz_dir() + "/disc";
  fresh_dir(dir);
  std::filesystem::create_directories(dir + "/utils");
  if (which != 13) std::filesystem::create_directories(dir + "/data");
  std::string earlier = "an earlier disc information file\r\n";
  if (which != 13) write_file(dir + "/data/INFO.PCD", earlier);
  if (which != 14) write_file(dir + "/utils/HEADER.ORG", template_bytes(header_size, 11));
  std::string entry_template = template_bytes(entry_size, 5);
  if (which != 15) write_file(dir + "/utils/FILES116.ORG", entry_template);
  if (which != 11) write_file(dir + "/utils/HEADER.DAT", description);
  if (which != 12) write_file(dir + "/utils/FORMAT.DAT", format_list);

  InProcessRun run = fuzz_run(RunVostrelk, dir, "");
  set_date_source({});
  set_random_source({});

  Expected e = expect_run(which, earlier, header_size, entry_template, which != 15, description,
                          format_list, draws, date);
  check_ending(run, {2, 3, 100, 201});
  FUZZ_CHECK(next_draw == e.draws, std::to_string(next_draw) + " draws from the random source, " +
                                       "expected " + std::to_string(e.draws));
  FUZZ_CHECK(run.exit_code == e.exit_code, "exit code " + std::to_string(run.exit_code) +
                                               ", expected " + std::to_string(e.exit_code));
  bool exists = false;
  std::string info = read_file(dir + "/data/INFO.PCD", &exists);
  FUZZ_CHECK(exists == e.exists, exists ? "INFO.PCD where none should be" : "no INFO.PCD");
  if (run.exit_code == 0) {
    std::size_t n = static_cast<unsigned char>(info.size() > 39 ? info[39] : 0);
    FUZZ_CHECK(info.size() == (n == 0 ? 107 : 106 + 6 * n),
               "INFO.PCD is " + std::to_string(info.size()) + " bytes for " + std::to_string(n) +
                   " images");
    check_console(e, run.out);
  }
  FUZZ_CHECK(info == e.info,
             "INFO.PCD holds \"" + shown(info) + "\", the layout gives \"" + shown(e.info) + "\"");
  return 0;
}
