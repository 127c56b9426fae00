// SPDX-License-Identifier: MIT
// Files for the tests, the fuzz targets and the benchmarks: temporary directories and the bytes
// of files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // path() / relative
  std::filesystem::path operator/(const std::filesystem::path& relative) const;

 private:
  std::filesystem::path path_;
};

// Writes bytes to a file, making its directories; throws when it cannot.
void write_file(const std::filesystem::path& file, std::string_view bytes);

// The whole file's bytes; empty (and exists false) when it is not there.
std::string read_file(const std::filesystem::path& file, bool* exists = nullptr);

// Holds a file for writing as a run of the programs does (flock), until it lets go or is
// destroyed: another run that wants the file waits meanwhile. Throws when it cannot.
class FileHold {
 public:
  explicit FileHold(const std::filesystem::path& file);
  ~FileHold();
  FileHold(const FileHold&) = delete;
  FileHold& operator=(const FileHold&) = delete;
  void let_go();

 private:
  int fd_ = -1;
};

// Empties path (a file or a whole tree) and makes it again as an empty directory.
void fresh_dir(const std::filesystem::path& path);

// count bytes, byte i = (seed + i * step) mod 256: distinct values that show where bytes came
// from.
std::string pattern_bytes(std::size_t count, unsigned seed, unsigned step = 1);

// The text's lines each ended with CR LF.
std::string crlf_lines(const std::vector<std::string>& lines);

// Waits until a change to dir or to a directory in it would stamp it with a later change time
// than it has now: until then the programs keep no listing of such a directory (they list it at
// each look-up instead), so a test of what a kept listing does waits for this first.
void wait_until_changes_show(const std::filesystem::path& dir);

// Splits text into lines at '\n' (a last line without '\n' counts too).
std::vector<std::string> split_lines(std::string_view text);
