// SPDX-License-Identifier: MIT
// Fuzz target: a whole pindravo run in-process on a settings file and typed keys from the input,
// with the overview file held against its layout.
//
// The working directory holds the image packs 1 to 3 (45440 bytes each) and a short pack 4
// (45439 bytes). Input: byte 0 the image path of the settings file (0 the data directory's full
// path, 1 "data\", 2 "DATA/", 3 "Data\\", 4 "data" without a separator, 5 "nodir\", from 6 on
// the whole settings file comes from the input; an image path holding a NUL is refused with 3
// before the overview file is emptied); byte 1 the length of utils\HDR.DAT (below 16:
// 10623 - b * 500, short; else 10624 + b % 200); byte 2 the line end after the path (CR LF, LF
// or CR); byte 3 the length of the rest of the settings file, then that rest; the keys (at most
// 512 bytes) are the rest of the input.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "pindravo.h"
#include "program_run.h"
#include "reference_rules.h"
#include "stream_keys.h"
#include "support/layouts.h"

namespace {

constexpr std::size_t kHeaderSize = expected::kOverviewHeaderSize;
constexpr std::size_t kPackSize = expected::kPackSize;

std::string pack_bytes(unsigned image, std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((image * 37 + i * 3) % 253);
  return bytes;
}

std::string header_template(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 11 + 1) % 241);
  return bytes;
}

// The working directory with its image packs, made once.
const std::string& work_dir() {
  static const std::string dir = [] {
    std::string made = fuzz_dir() + "/overview";
    fresh_dir(made);
    std::filesystem::create_directories(made + "/utils");
    std::filesystem::create_directories(made + "/data");
    for (unsigned image = 1; image <= 3; ++image) {
      write_file(made + "/data/IMG000" + std::to_string(image) + ".PCD",
                 pack_bytes(image, kPackSize));
    }
    write_file(made + "/data/IMG0004.PCD", pack_bytes(4, kPackSize - 1));
    return made;
  }();
  return dir;
}

// What the settings and the operator's keys give: the values the run goes on with and how the
// dialogue ended.
struct Dialogue {
  enum End { enter, esc, closed, not_a_number } end = closed;
  std::uint16_t start = 0;
  std::uint16_t stop = 0;
  std::string path;
  bool path_typed = false;
  bool ctrl_c = false;  // the keys hold a Ctrl+C, which closes the window when it is read
};

// A typed number: blanks and empty lines passed over, the next run of non-blanks (cut to 32) is
// the number, the rest of the line is dropped.
Dialogue::End typed_number(StreamKeys& keys, std::uint16_t& value) {
  while (true) {
    std::string line;
    if (!line_input(keys, line)) return Dialogue::closed;
    std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    std::string run = line.substr(start, std::min<std::size_t>(line.find(' ', start) - start, 32));
    std::optional<std::uint16_t> number = reference_number16(run);
    if (!number) return Dialogue::not_a_number;
    value = *number;
    return Dialogue::enter;
  }
}

// How the dialogue ends, from the settings file and the keys; d holds the values it leaves.
Dialogue::End dialogue_end(Dialogue& d, StreamKeys& keys) {
  while (true) {
    if (!keys.test()) return Dialogue::closed;
    int key = keys.take();
    if (key == '1' || key == '2') {
      Dialogue::End end = typed_number(keys, key == '1' ? d.start : d.stop);
      if (end != Dialogue::enter) return end;
    } else if (key == '3') {
      if (!line_input(keys, d.path)) return Dialogue::closed;
      if (d.path.empty() || (d.path.back() != '\\' && d.path.back() != '/')) d.path += '\\';
      d.path_typed = true;
    } else if (key == 27) {
      return Dialogue::esc;
    } else if (key == 13) {
      return Dialogue::enter;
    }
  }
}

Dialogue expect_dialogue(const std::string& settings, const std::string& typed) {
  Dialogue d;
  ReferenceLines lines = reference_lines(settings);
  d.path = reference_line(lines, 0, 255);
  d.start = reference_number16_or_zero(reference_line(lines, 1, 255));
  d.stop = reference_number16_or_zero(reference_line(lines, 2, 255));
  StreamKeys keys;
  keys.bytes = typed;
  d.end = dialogue_end(d, keys);
  d.ctrl_c = typed.find('\x03') != std::string::npos;
  return d;
}

// The overview file's length after the blocks of images start to last were written.
std::size_t length_through(std::size_t start, std::size_t last, std::size_t stop) {
  if (last < start) return kHeaderSize;
  return expected::block_offset(static_cast<unsigned>(last)) +
         (last == stop ? expected::kLastBlockSize : expected::kBlockSize);
}

void check_run(const Dialogue& d, int path_choice, std::size_t header_size, const InProcessRun& run,
               const std::string& earlier, const std::string& after) {
  std::string code = "exit code " + std::to_string(run.exit_code);
  if (d.end != Dialogue::enter) {
    int expected = d.end == Dialogue::esc ? 0 : d.end == Dialogue::closed ? 255 : 106;
    FUZZ_CHECK(run.exit_code == expected, code + ", expected " + std::to_string(expected));
    // A window closed by the input's end, not by a Ctrl+C among the keys, says so.
    bool input_ended = d.end == Dialogue::closed && !d.ctrl_c;
    FUZZ_CHECK(input_ended == !run.err.empty() || d.end == Dialogue::not_a_number,
               code + " and the error output \"" + shown(run.err) + "\"");
    FUZZ_CHECK(after == earlier, code + " before Enter, and the overview file was changed");
    return;
  }
  std::size_t s = d.start, t = d.stop, highest = s <= t ? t : s;
  if (s == 0 || highest >= 58255) {
    FUZZ_CHECK(run.exit_code == 201, code + " for the range " + std::to_string(s) + " to " +
                                         std::to_string(t) + ", expected its refusal (201)");
    FUZZ_CHECK(after == earlier, "a refused range, and the overview file was changed");
    return;
  }
  if (d.path.find('\0') != std::string::npos) {
    FUZZ_CHECK(run.exit_code == 3,
               code + " for an image path holding a NUL, expected its refusal (3)");
    FUZZ_CHECK(after == earlier, "an image path holding a NUL, and the overview file was changed");
    return;
  }
  if (header_size < kHeaderSize) {
    FUZZ_CHECK(run.exit_code == 100, code + " with a short header template");
    FUZZ_CHECK(after.empty(), "a short header template, and the overview file is not empty");
    return;
  }
  std::string header = expected::overview_header(
      header_template(header_size), static_cast<unsigned>(s), static_cast<unsigned>(t));
  FUZZ_CHECK(after.compare(0, kHeaderSize, header) == 0 && after.size() >= kHeaderSize,
             "the overview file does not start with the header and its count byte");

  std::size_t last = s <= t ? t : s;  // the last image of the range
  bool known = !d.path_typed && path_choice <= 5;
  if (!known) {
    // Packs found by a path the run was given: the length tells how far the transfer came.
    bool length_fits = false;
    for (std::size_t done = s - 1; done <= last && !length_fits; ++done) {
      length_fits =
          after.size() == length_through(s, done, t) && (run.exit_code == 0) == (done == last);
    }
    FUZZ_CHECK(run.exit_code == 0 || run.exit_code == 2 || run.exit_code == 3 ||
                   run.exit_code == 5 || run.exit_code == 100,
               code + " in the transfer");
    FUZZ_CHECK(length_fits, code + " and an overview file of " + std::to_string(after.size()) +
                                " bytes for the range " + std::to_string(s) + " to " +
                                std::to_string(t));
    return;
  }

  // The packs of the known paths: 1 to 3 whole, 4 short, no other.
  std::string want = header;
  int expected_code = 0;
  for (std::size_t n = s;; ++n) {
    if (path_choice == 5) {
      expected_code = 3;  // no such directory
    } else if (path_choice == 4 || n > 4) {
      expected_code = 2;
    } else if (n == 4) {
      expected_code = 100;
    }
    if (expected_code != 0) break;
    expected::put_overview_block(want, static_cast<unsigned>(n), static_cast<unsigned>(t),
                                 pack_bytes(static_cast<unsigned>(n), kPackSize));
    if (n >= t) break;
  }
  FUZZ_CHECK(run.exit_code == expected_code, code + ", expected " + std::to_string(expected_code) +
                                                 " for the range " + std::to_string(s) + " to " +
                                                 std::to_string(t));
  FUZZ_CHECK(after == want, "the overview file (" + std::to_string(after.size()) +
                                " bytes) differs from its layout (" + std::to_string(want.size()) +
                                " bytes)");
  if (expected_code == 0) {
    // A line end moves past what a row held before, and a text overwrites only its own columns,
    // so the closing rows start with their texts, whatever followed on them.
    std::size_t count = s <= t ? t - s + 1 : 1;
    std::string count_line = std::to_string(count) + " files transfered !";
    std::vector<std::string> lines = split_lines(run.out);
    bool found = false;
    for (std::size_t i = 0; i + 2 < lines.size() && !found; ++i) {
      found = lines[i].compare(0, count_line.size(), count_line) == 0 &&
              lines[i + 2].compare(0, 26, "Closing all files ... OK !") == 0;
    }
    FUZZ_CHECK(found, "no closing lines for " + std::to_string(count) + " images in \"" +
                          shown(run.out) + "\"");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1024) return -1;
  ByteReader in(data, size);
  int path_choice = in.byte() % 8;
  std::uint8_t header_choice = in.byte();
  std::size_t header_size = header_choice < 16 ? kHeaderSize - 1 - header_choice * 500u
                                               : kHeaderSize + header_choice % 200;
  static const char* const line_ends[] = {"\r\n", "\n", "\r"};
  std::string line_end = line_ends[in.byte() % 3];
  std::string rest = in.take(in.byte());
  std::string keys = in.take(512);

  const std::string& dir = work_dir();
  static const char* const paths[] = {nullptr, "data\\", "DATA/", "Data\\", "data", "nodir\\"};
  std::string settings;
  if (path_choice == 0) {
    settings = dir + "/data/" + line_end + rest;
  } else if (path_choice <= 5) {
    settings = paths[path_choice] + line_end + rest;
  } else {
    settings = rest;
  }
  write_file(dir + "/utils/Tralmok.ini", settings);
  write_file(dir + "/utils/HDR.DAT", header_template(header_size));
  std::string earlier = "an earlier overview file\r\n";
  write_file(dir + "/data/OVERVIEW.PCD", earlier);

  InProcessRun run = fuzz_run(RunPindravo, dir, keys);
  // Its keys end before Enter or Esc: standard error says so and how to give them.
  check_ending(run, {2, 3, 5, 100, 101, 106, 201},
               "pindravo: standard input ended at the settings screen (Enter starts, Esc leaves); "
               "give the keys on standard input, as in printf '\\r' | pindravo\n");
  std::string after = read_file(dir + "/data/OVERVIEW.PCD");
  check_run(expect_dialogue(settings, keys), path_choice, header_size, run, earlier, after);
  return 0;
}
