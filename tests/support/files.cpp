// SPDX-License-Identifier: MIT
// Files for the tests, the fuzz targets and the benchmarks.
#include "support/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

// Makes, fills, reads and locks files on disk for a test, and builds or splits the byte strings
// that go into them. A TempDir owns its tree and a FileHold its descriptor, and each gives up what
// it owns in its destructor. Failing to make the directory, write a file or take a lock throws
// std::runtime_error, while reading a missing file gives an empty string. wait_until_changes_show
// belongs after the last change to a tree and before the step that relies on its directories'
// stamps.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pdtest.XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The iterator enters a directory only when it advances, so a directory gets its owner
  // permissions back before its entries are listed.
  std::error_code ignored;
  // Read-only files and directories made by a test must not stop the removal.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::operator/(const std::filesystem::path& relative) const {
  return path_ / relative;
}

FileHold::FileHold(const std::filesystem::path& file)
    : fd_(open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
  // LOCK_NB turns a file held elsewhere into a throw instead of a wait. The descriptor is given up
  // here because a constructor that throws never has its destructor run.
  if (fd_ < 0 || flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    let_go();
    throw std::runtime_error("cannot hold " + file.string());
  }
}

FileHold::~FileHold() {
  let_go();
}

// Closing the descriptor drops the lock. The -1 makes a second call do nothing, such as the
// destructor's after an explicit let_go.
void FileHold::let_go() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void write_file(const std::filesystem::path& file, std::string_view bytes) {
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string read_file(const std::filesystem::path& file, bool* exists) {
  std::ifstream in(file, std::ios::binary);
  // Both an empty file and one that cannot be opened return an empty string, and only this flag
  // tells them apart.
  if (exists != nullptr) *exists = static_cast<bool>(in);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void fresh_dir(const std::filesystem::path& path) {
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
}

std::string pattern_bytes(std::size_t count, unsigned seed, unsigned step) {
  std::string bytes(count, '\0');
  for (std::size_t i = 0; i < count; ++i) {
    // With seed 250 and step 3 the bytes are 250, 253, 0, 3.
    bytes[i] = static_cast<char>((seed + i * step) & 0xFF);
  }
  return bytes;
}

std::string crlf_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// "a\n\nb" gives "a", "" and "b", and "a\n" gives just "a". A '\r' before the '\n' stays in the
// line.
std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

void wait_until_changes_show(const std::filesystem::path& dir) {
  // The newest change time of the directories, as the programs' listings judge it: a file
  // system that stamps whole seconds is given two.
  timespec newest{};
  auto note = [&](const std::filesystem::path& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    timespec changed = st.st_ctim;
    // A zero nanosecond part is taken as a whole-second stamp: 100.0 counts as 102.0.
    if (changed.tv_nsec == 0) changed.tv_sec += 2;
    if (changed.tv_sec > newest.tv_sec ||
        (changed.tv_sec == newest.tv_sec && changed.tv_nsec > newest.tv_nsec)) {
      newest = changed;
    }
  };
  note(dir);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) note(entry.path());
  while (true) {
    timespec now{};
    // The coarse clock is the one the kernel commonly stamps files from; a finer clock could
    // already read later while a new change still got the old stamp. The comparison is strict
    // because an equal time would not tell the two apart.
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    if (now.tv_sec > newest.tv_sec || (now.tv_sec == newest.tv_sec && now.tv_nsec > newest.tv_nsec))
      return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}
