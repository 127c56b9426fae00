// SPDX-License-Identifier: MIT
// What every fuzz target shares.
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// Where the fuzzer was started: it writes its crash reports there.
const std::string start_dir = [] {
  // Taken during static initialization, before a target changes the working directory.
  std::vector<char> dir(4096);
  return getcwd(dir.data(), dir.size()) != nullptr ? std::string(dir.data()) : std::string(".");
}();

}  // namespace

void fuzz_fail(const char* file, int line, const std::string& what) {
  std::fprintf(stderr, "\n%s:%d: invariant broken: %s\n", file, line, what.c_str());
  std::fflush(stderr);
  // A check can fail while a run's directory is set; going back first puts the crash report where
  // the fuzzer was started. The abort skips the exit handlers, so the working directory stays on
  // disk.
  if (chdir(start_dir.c_str()) != 0) std::perror("chdir");
  std::abort();
}

std::string shown(std::string_view bytes) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (char c : bytes) {
    unsigned char u = static_cast<unsigned char>(c);
    // The backslash is escaped as well (\x5c), so a \x in the result is always an escape and never
    // input text.
    if (u >= 32 && u < 127 && u != '\\') {
      out += c;
    } else {
      out += "\\x";
      out += hex[u >> 4];
      out += hex[u & 15];
    }
  }
  return out;
}

std::uint8_t ByteReader::byte() {
  return pos_ < size_ ? data_[pos_++] : 0;
}

std::uint16_t ByteReader::word() {
  // The low byte is read in its own statement because the order of two calls within one expression
  // is not fixed. Bytes 34 12 (hex) give 0x1234.
  std::uint16_t low = byte();
  return static_cast<std::uint16_t>(low | (byte() << 8));
}

std::string ByteReader::take(std::size_t count) {
  // Cut to what is left, so pos_ never passes size_.
  std::size_t n = pos_ < size_ ? std::min(count, size_ - pos_) : 0;
  std::string out(reinterpret_cast<const char*>(data_) + pos_, n);
  pos_ += n;
  return out;
}

std::string ByteReader::rest() {
  return take(size_);
}

namespace {

std::string make_fuzz_dir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/fuzzXXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  return name.data();
}

void remove_fuzz_dir() {
  // With an error code the removal reports failure without throwing, which would end the process
  // inside an exit handler.
  std::error_code ignored;
  std::filesystem::remove_all(fuzz_dir(), ignored);
}

}  // namespace

const std::string& fuzz_dir() {
  static const std::string dir = make_fuzz_dir();
  // Registered after dir is made, so it runs before dir is destroyed.
  static const bool removed_at_exit = std::atexit(remove_fuzz_dir) == 0;
  (void)removed_at_exit;
  return dir;
}
