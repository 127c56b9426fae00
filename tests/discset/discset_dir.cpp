// SPDX-License-Identifier: MIT
// Whole-program runs of discset in sample working directories.
#include "discset_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace {

// The bytes that a file holds as data, each run of them with its offset: a sparse file's holes
// (which read as zeros) are left out, so that a file of a terabyte is looked at in a moment.
std::string data_of(const std::filesystem::path& path) {
  // A file that cannot be opened gives a fixed text instead of an error, so two snapshots of it
  // still compare equal.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "(unreadable)";
  std::string all;
  off_t at = 0;
  // SEEK_DATA moves to the next data at or after the offset and fails once none is left, which
  // ends the loop; an empty file therefore gives an empty text. The end of the file counts as a
  // hole, so the last run has an end too.
  while ((at = lseek(fd, at, SEEK_DATA)) >= 0) {
    off_t hole = lseek(fd, at, SEEK_HOLE);
    std::string run(static_cast<std::size_t>(hole - at), '\0');
    ssize_t got = pread(fd, run.data(), run.size(), at);
    // The offset is part of the text, so the same bytes at another place make a difference. When
    // pread fails, got is -1 and the run keeps its offset but no bytes.
    all += "@" + std::to_string(at) + ":" + run.substr(0, got < 0 ? 0 : got);
    at = hole;
  }
  close(fd);
  return all;
}

}  // namespace

// Builds one text out of a metadata line per entry and the data of readable files, so that two
// states of a directory compare as plain strings. The directory itself is no entry: its own mode
// and time are not recorded. The iterator throws on a subdirectory it may not open, so the caller
// needs the right to list them all.
std::string snapshot(const std::filesystem::path& dir) {
  std::string all;
  std::vector<std::filesystem::path> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    entries.push_back(entry.path());
  }
  // The order of directory iteration is unspecified; without sorting, two snapshots of an
  // unchanged directory could differ.
  std::sort(entries.begin(), entries.end());
  for (const auto& path : entries) {
    struct stat st;
    // lstat describes a symbolic link itself and not its target, so a dangling link is recorded as
    // well.
    if (lstat(path.c_str(), &st) != 0) continue;
    all += path.lexically_relative(dir).string() + " mode " + std::to_string(st.st_mode) +
           " size " + std::to_string(st.st_size) + " mtime " + std::to_string(st.st_mtim.tv_sec) +
           "." + std::to_string(st.st_mtim.tv_nsec) + "\n";
    // A file without any read bit is compared by its metadata alone: 0200 & 0444 is 0, so its
    // bytes are left out even when the test's user could read them.
    if (S_ISREG(st.st_mode) && (st.st_mode & 0444) != 0) all += data_of(path) + "\n";
  }
  return all;
}

RunResult run_discset(const std::filesystem::path& dir, const std::vector<std::string>& args,
                      const RunOptions& options) {
  std::string before = snapshot(dir);
  // The arguments replace those of the options in a copy; the other options, such as the input or
  // the user, stay as the caller set them.
  RunOptions with = options;
  with.arguments = args;
  RunResult result = run_program_in(DISCSET, dir, with);
  // These checks do not end the function, since gtest's ASSERT macros need a void function; the
  // caller gets the result even after a failure.
  if (result.signal == SIGKILL) ADD_FAILURE() << "discset did not end";
  EXPECT_EQ(snapshot(dir), before) << "discset changed the working directory";
  return result;
}

void make_sample_dir(const std::filesystem::path& dir, unsigned packs, const std::string& mode) {
  // A failed ASSERT leaves only this helper; the calling test goes on unless it checks for fatal
  // failures itself.
  ASSERT_EQ(make_sample_in(MAKE_SAMPLE, dir, packs, mode), 0);
}

void run_the_programs(const std::filesystem::path& dir) {
  run_programs(dir, 3);
}

void run_programs(const std::filesystem::path& dir, int count) {
  const char* programs[] = {SULKAREN, VOSTRELK, PINDRAVO};
  for (const char* program : programs) {
    // Tested before each program: a count of 2 goes to 1 and then 0 over two runs, and the third
    // turn returns. Zero or less runs nothing.
    if (count-- <= 0) return;
    RunOptions options;
    // The comparison is by text, through std::string, as comparing the two pointers would say
    // nothing about the names.
    if (std::string(program) == PINDRAVO) options.input = "\r";
    RunResult run = run_program_in(program, dir, options);
    ASSERT_EQ(run.exit_code, 0) << program << "\n" << run.out << run.err;
  }
}

std::vector<std::string> finding_lines(const RunResult& run) {
  std::vector<std::string> lines = split_lines(run.out);
  // The summary is the last line. The check for empty output matters because pop_back on an empty
  // vector is undefined.
  if (!lines.empty()) lines.pop_back();
  return lines;
}

// Runs the same check twice and holds the outputs against each other in order, then looks for each
// expected finding in any order. The equal counts are what rule out additional findings.
Json expect_check(const std::filesystem::path& dir, const std::vector<Expected>& expected,
                  int exit_code, const std::vector<std::string>& args, const RunOptions& options) {
  RunResult text = run_discset(dir, args, options);
  EXPECT_EQ(text.exit_code, exit_code) << text.out << text.err;
  std::vector<std::string> lines = finding_lines(text);

  std::vector<std::string> with_json = args;
  with_json.push_back("--json");
  RunResult json = run_discset(dir, with_json, options);
  EXPECT_EQ(json.exit_code, exit_code);
  Json report;
  try {
    report = parse_json(json.out);
  } catch (const std::exception& e) {
    // Unparsable output becomes a test failure that shows the text, and the caller gets a default
    // Json.
    ADD_FAILURE() << e.what() << "\n" << json.out;
    return report;
  }
  const Json& findings = report["findings"];
  EXPECT_EQ(findings.size(), lines.size()) << text.out;
  EXPECT_EQ(findings.size(), expected.size()) << text.out;
  int errors = 0;
  for (std::size_t i = 0; i < findings.size() && i < lines.size(); ++i) {
    const Json& f = findings[i];
    // The JSON holds the raw bytes while the text output escapes them, so file and message pass
    // through shown_bytes first. A line reads like "error  data/INFO.PCD: ..." with two spaces
    // after the level.
    EXPECT_EQ(bytes_of(f["level"]) + "  " + shown_bytes(bytes_of(f["file"])) + ": " +
                  shown_bytes(bytes_of(f["message"])),
              lines[i]);
    errors += f["level"] == "error";
  }
  for (const Expected& e : expected) {
    bool found = false;
    for (const Json& f : findings) {
      std::string file = bytes_of(f["file"]);
      // "data/IMG000*" is cut to "data/IMG000" and matches as a prefix; without the star the names
      // must be equal.
      bool file_matches = e.file.ends_with('*')
                              ? file.starts_with(e.file.substr(0, e.file.size() - 1))
                              : file == e.file;
      found = found || (f["level"] == e.level && f["code"] == e.code && file_matches &&
                        bytes_of(f["message"]).find(e.part) != std::string::npos);
    }
    EXPECT_TRUE(found) << "no finding " << e.level << " " << e.code << " " << e.file << ": ..."
                       << e.part << " in\n"
                       << text.out;
  }
  EXPECT_EQ(report["errors"], errors);
  // Each finding that is no error counts as a warning: three findings with two errors need
  // "warnings" to be 1.
  EXPECT_EQ(report["warnings"], static_cast<int>(findings.size()) - errors);
  return report;
}

std::string shown_bytes(std::string_view text) {
  std::string out;
  for (char c : text) {
    // char may be signed; without the cast a byte such as 0xE9 would be negative, pass for one
    // below 32 and be escaped.
    auto byte = static_cast<unsigned char>(c);
    // Byte 133 becomes \x85, while 233 lies above the range and is copied as it is.
    if (byte < 32 || (byte >= 127 && byte <= 159)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    } else if (c == '\\') {
      out += "\\\\";
    } else {
      out += c;
    }
  }
  return out;
}
