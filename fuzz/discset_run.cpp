// SPDX-License-Identifier: MIT
// discset run in-process for a fuzz target.
#include "discset_run.h"

#include <sys/mman.h>
#include <unistd.h>

#include <stdexcept>

#include "discset.h"
#include "fuzz_support.h"

namespace {

// The file lives in memory under no path, and MFD_CLOEXEC keeps the descriptor from passing to a
// program started with exec.
int memory_file() {
  int fd = memfd_create("discset", MFD_CLOEXEC);
  if (fd < 0) throw std::runtime_error("no memory file for discset");
  return fd;
}

std::string contents(int fd) {
  // Seeking to the end gives the length and leaves the position there, so the read below names
  // offset 0 itself.
  off_t size = lseek(fd, 0, SEEK_END);
  std::string text(static_cast<std::size_t>(size < 0 ? 0 : size), '\0');
  if (pread(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
    throw std::runtime_error("could not read discset's memory file");
  }
  // The descriptor is used up here: a caller reads each memory file once, after the run.
  close(fd);
  return text;
}

}  // namespace

DiscsetRun discset_in(const std::string& dir, const std::vector<std::string>& args) {
  std::vector<std::string> words = {"discset"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of words, so words must not change until the run is over.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int out = memory_file();
  int err = memory_file();
  DiscsetRun run;
  {
    InDirectory in(dir);
    run.exit_code = RunDiscsetOn(static_cast<int>(words.size()), argv.data(), out, err);
  }
  run.out = contents(out);
  run.err = contents(err);
  return run;
}

void check_text_output(const std::string& text, const std::string& what) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    // Tab and carriage return fail too, while 160 and above pass. For a bad byte at 100 the report
    // shows bytes 60 to 139.
    FUZZ_CHECK(c == '\n' || (c >= 32 && (c < 127 || c > 159)),
               what + " holds the byte " + std::to_string(c) + " at " + std::to_string(i) + ": \"" +
                   shown(text.substr(i < 40 ? 0 : i - 40, 80)) + "\"");
  }
}
