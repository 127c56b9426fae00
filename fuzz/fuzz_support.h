// SPDX-License-Identifier: MIT
// What every fuzz target shares: a failed invariant that aborts with its reason, a reader that
// takes the fuzzer's bytes field by field, and a working directory of the process's own. Files,
// a working directory set for a run and the fuzzer's handlers kept apart from a run's come from
// the test support library (support/files.h, support/in_process.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/files.h"
#include "support/in_process.h"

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
