// SPDX-License-Identifier: MIT
// A working directory for whole runs of the overview builder: the header template and the
// settings file in utils/, image packs in data/, and the run's console rows.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/layouts.h"
#include "support/process.h"

// The sizes that an overview builder's inputs need: a pack of exactly PackSize bytes holds its
// block in full.
constexpr std::size_t HeaderTemplateSize = expected::kOverviewHeaderSize;
constexpr std::size_t PackSize = expected::kPackSize;

// count bytes that differ from every other file's and do not repeat along the file, so that a
// byte taken from the wrong file or the wrong offset shows.
std::string source_bytes(std::size_t count, unsigned salt);

// "IMG0007.PCD", "IMG12345.PCD".
std::string pack_file_name(unsigned image);

// The text with its trailing blanks cut, as a row leaves the stream console.
std::string row_text(std::string text);

class PindravoDir {
 public:
  // utils/HDR.DAT of HeaderTemplateSize bytes and the settings "data\", 1, 3; data/ holds no pack.
  PindravoDir();

  std::filesystem::path operator/(const std::filesystem::path& relative) const {
    return dir_ / relative;
  }
  const std::filesystem::path& path() const { return dir_.path(); }

  // utils/TRALMOK.INI, each line ended with CR LF.
  void settings(const std::vector<std::string>& lines) const;
  void header(std::size_t size) const;
  // data/IMGnnnn.PCD of size bytes, source_bytes(size, image).
  void pack(unsigned image, std::size_t size = PackSize) const;
  void packs(unsigned first, unsigned last) const;

  std::string overview() const;  // data/OVERVIEW.PCD, empty when missing

  // Runs pindravo here with the given keys.
  RunResult run(const std::string& keys, long file_size_limit = -1) const;

 private:
  TempDir dir_;
};

// The pack names of the run's "Transfer " lines, in order.
std::vector<std::string> transferred(const std::vector<std::string>& rows);
