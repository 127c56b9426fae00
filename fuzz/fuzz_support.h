// What every fuzz target shares: a failed invariant that aborts with its reason, a reader that
// takes the fuzzer's bytes field by field, a working directory of the process's own, file
// helpers, the descriptors a run left open, and the fuzzer's handlers kept apart from a run's.
#pragma once

#include <signal.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <set>
#include <string>
#include <string_view>

// Prints what was expected and what was found, then aborts (the fuzzer keeps the input).
[[noreturn]] void fuzz_fail(const char* file, int line, const std::string& what);

#define FUZZ_CHECK(condition, what)                          \
  do {                                                       \
    if (!(condition)) fuzz_fail(__FILE__, __LINE__, (what)); \
  } while (false)

// A printable rendering of bytes for failure reports: control bytes and bytes from 127 as \xNN.
std::string shown(std::string_view bytes);

// Takes the input's bytes front to back; past the end every field reads as 0 or empty.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t byte();
  std::uint16_t word();  // two bytes, low byte first
  std::string take(std::size_t count);
  std::string rest();
  bool empty() const { return pos_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// A fresh directory made once for this process (removed at its exit), holding the runs' working
// directories. Its path ends without '/'.
const std::string& fuzz_dir();

// Empties path (a file or a whole tree) and makes it again as an empty directory.
void fresh_dir(const std::string& path);

void write_file(const std::string& path, std::string_view bytes);

// The whole file's bytes, or nothing (and exists false) when it is not there.
std::string read_file(const std::string& path, bool* exists = nullptr);

// The working directory set for one run and set back after it, so that the fuzzer's own files
// (corpus, crash reports) stay where it was started.
class InDirectory {
 public:
  explicit InDirectory(const std::string& path);
  ~InDirectory();
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  std::string old_;
};

// The fuzzer's own handling of signals, failed allocations and terminate, kept apart from a
// run's: a run installs its handlers for the signals from outside and for running out of memory,
// and the fuzzer's timer (SIGALRM) must neither end a run nor find the run's handler after it.
class FuzzerHandlers {
 public:
  FuzzerHandlers();
  ~FuzzerHandlers();
  FuzzerHandlers(const FuzzerHandlers&) = delete;
  FuzzerHandlers& operator=(const FuzzerHandlers&) = delete;

 private:
  struct sigaction saved_[NSIG];
  std::new_handler new_handler_;
  std::terminate_handler terminate_;
};

// The descriptors open now. A program's run that stops with an error leaves its files open (the
// process would end there); close_descriptors_opened_since closes those the run added.
std::set<int> open_descriptors();
void close_descriptors_opened_since(const std::set<int>& before);
