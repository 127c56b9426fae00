// SPDX-License-Identifier: MIT
// make_sample: writes a sample working directory (utils/ with its templates and header
// description, data/ with image packs) whose bytes are those of sample_data.h.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "sample_data.h"

namespace {

constexpr const char* kUsage = "usage: make_sample DIR [--packs N] [--mode given|auto]";

[[noreturn]] void fail(const std::string& message, int code = 1) {
  std::cerr << "make_sample: " << message << "\n";
  std::exit(code);
}

// A count of packs from 0 to the largest image number, or a usage error.
unsigned pack_count(std::string_view text) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != text.npos) {
    fail("--packs wants a number from 0 to " + std::to_string(sample::kMaxPacks), 2);
  }
  unsigned count = static_cast<unsigned>(std::stoul(std::string(text)));
  if (count > sample::kMaxPacks) {
    fail("--packs wants a number from 0 to " + std::to_string(sample::kMaxPacks), 2);
  }
  return count;
}

// The directory must be new or empty, so that no pack of an earlier sample stays behind.
void make_fresh_directory(const std::filesystem::path& dir) {
  std::error_code error;
  if (std::filesystem::exists(dir, error)) {
    if (!std::filesystem::is_directory(dir, error)) fail(dir.string() + " is not a directory");
    if (!std::filesystem::is_empty(dir, error)) {
      fail(dir.string() + " is not empty; give a new or empty directory");
    }
  }
  for (const char* sub : {"utils", "data"}) {
    std::filesystem::create_directories(dir / sub, error);
    if (error) fail("cannot make " + (dir / sub).string() + ": " + error.message());
  }
}

void write_bytes(const std::filesystem::path& file, const void* data, std::size_t size) {
  int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) fail("cannot create " + file.string() + ": " + std::strerror(errno));
  const char* next = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t put = write(fd, next, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) fail("cannot write " + file.string() + ": " + std::strerror(errno));
    next += put;
    size -= static_cast<std::size_t>(put);
  }
  if (close(fd) != 0) fail("cannot write " + file.string() + ": " + std::strerror(errno));
}

void write_text(const std::filesystem::path& file, const std::string& bytes) {
  write_bytes(file, bytes.data(), bytes.size());
}

// All packs from one buffer: only the text, the format byte and the image number in the
// thumbnail groups differ from pack to pack.
void write_packs(const std::filesystem::path& data, unsigned count) {
  std::string pack(sample::kPackSize, '\0');
  for (std::size_t o = 0; o < sample::kPackSize; ++o) {
    pack[o] = static_cast<char>(sample::pack_byte(0, o));
  }
  for (unsigned image = 1; image <= count; ++image) {
    // A pack's text is never shorter than the one before it, so it covers that one whole.
    std::string text = sample::pack_text(image);
    text.copy(pack.data(), text.size());
    pack[sample::kFormatByteOffset] = static_cast<char>(sample::format_byte(image));
    for (std::size_t g = sample::kThumbnailOffset; g < sample::kPackSize; g += 4) {
      pack[g] = static_cast<char>(image & 0xFF);
      pack[g + 1] = static_cast<char>(image >> 8);
    }
    write_text(data / sample::pack_name(image), pack);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  unsigned packs = 12;
  bool automatic = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if ((arg == "--packs" || arg == "--mode") && i + 1 == argc) fail(kUsage, 2);
    if (arg == "--packs") {
      packs = pack_count(argv[++i]);
    } else if (arg == "--mode") {
      std::string_view mode = argv[++i];
      if (mode != "given" && mode != "auto") fail("--mode is given or auto", 2);
      automatic = mode == "auto";
    } else if (arg.starts_with("-") || !dir.empty()) {
      fail(kUsage, 2);
    } else {
      dir = arg;
    }
  }
  if (dir.empty()) fail(kUsage, 2);

  make_fresh_directory(dir);
  std::filesystem::path utils = std::filesystem::path(dir) / "utils";
  write_text(utils / "HEADER.ORG", sample::header_template());
  write_text(utils / "FILES116.ORG", sample::entry_template());
  write_text(utils / "HDR.DAT", sample::overview_template());
  write_text(utils / "HEADER.DAT", sample::header_description(automatic));
  write_packs(std::filesystem::path(dir) / "data", packs);
  return 0;
}
