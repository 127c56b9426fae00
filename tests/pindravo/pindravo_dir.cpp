// SPDX-License-Identifier: MIT
// A working directory for whole runs of the overview builder.
#include "pindravo_dir.h"

#include <cstdint>
#include <cstdio>

std::string source_bytes(std::size_t count, unsigned salt) {
  std::string bytes(count, '\0');
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t x = static_cast<std::uint32_t>(i) * 2654435761u + salt * 0x9E3779B9u;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    bytes[i] = static_cast<char>(x & 0xFF);
  }
  return bytes;
}

std::string pack_file_name(unsigned image) {
  char name[32];
  std::snprintf(name, sizeof name, "IMG%04u.PCD", image);
  return name;
}

std::string row_text(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

PindravoDir::PindravoDir() {
  header(HeaderTemplateSize);
  settings({"data\\", "1", "3"});
  std::filesystem::create_directory(dir_ / "data");
}

void PindravoDir::settings(const std::vector<std::string>& lines) const {
  write_file(dir_ / "utils" / "TRALMOK.INI", crlf_lines(lines));
}

void PindravoDir::header(std::size_t size) const {
  write_file(dir_ / "utils" / "HDR.DAT", source_bytes(size, 0));
}

void PindravoDir::pack(unsigned image, std::size_t size) const {
  write_file(dir_ / "data" / pack_file_name(image), source_bytes(size, image));
}

void PindravoDir::packs(unsigned first, unsigned last) const {
  for (unsigned n = first; n <= last; ++n) pack(n);
}

std::string PindravoDir::overview() const {
  return read_file(dir_ / "data" / "OVERVIEW.PCD");
}

RunResult PindravoDir::run(const std::string& keys, long file_size_limit) const {
  RunOptions options;
  options.input = keys;
  options.file_size_limit = file_size_limit;
  return run_program_in(PINDRAVO, dir_.path(), options);
}

std::vector<std::string> transferred(const std::vector<std::string>& rows) {
  std::vector<std::string> names;
  const std::string lead = "Transfer ";
  for (const std::string& row : rows) {
    if (row.rfind(lead, 0) != 0) continue;
    std::size_t end = row.find(" ---->");
    names.push_back(row.substr(lead.size(), end == std::string::npos ? end : end - lead.size()));
  }
  return names;
}
