// SPDX-License-Identifier: MIT
// The working directory as the three programs see it: their files found by the shared name
// rules, looked at and read without ever being opened for writing.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// A file as the programs would find it.
struct FoundFile {
  std::string name;  // as a program names it ("utils\HDR.DAT") or as found on disc
  std::string file;  // as found on disc, '/'-separated, relative to the working directory
  bool exists = false;
  bool parent_missing = false;
  bool regular = false;
  bool directory = false;
  std::int64_t size = 0;
  bool readable = false;
  bool writable = false;  // a write bit is set and this process may write: what a record open needs
  bool write_bits = false;    // a write bit is set
  bool owned = false;         // this user owns it, or is the superuser: chmod can change it
  bool read_only_fs = false;  // it lies on a file system mounted read-only
  // The host's errno when the programs' look-up of the name fails on its way: a folder that
  // cannot be listed (where the name is not there as spelled or in capitals) or searched. The
  // programs then stop with that error's number when they open the file.
  int lookup_error = 0;
  std::string lookup_folder;     // that folder, '/' at its end
  bool folder_unlisted = false;  // the folder could not be listed (else: not searched)
  // Which file it is (links followed), how many hard links it has, and whether its own name is a
  // symbolic link: for the outputs that are another file of the working directory too.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t links = 0;
  bool symbolic_link = false;
};

// Whether two files that are there are one file on the host.
bool same_file(const FoundFile& a, const FoundFile& b);

// The most bytes of a line file that discset reads: far more than any that the scanner writes or
// a header description needs. A longer one is reported, not read.
constexpr std::int64_t MostLineFileBytes = 64 * 1024;

// Finds a name by the programs' rules (both separators, case ignored).
FoundFile look_up(const std::string& name);

// A file of utils\ or data\ as the programs name it ("utils\FORMAT.DAT"), to look it up.
std::string utils_file(std::string_view name);
std::string data_file(std::string_view name);

// A program's name for a file as the findings show it, '/' for each '\' ("utils/FORMAT.DAT").
std::string shown_name(std::string_view name);

// Up to count bytes from offset (fewer when the file ends sooner). A failed read ends in the
// run-time error stop, as in the programs.
std::string read_bytes(const FoundFile& file, std::int64_t offset, std::int64_t count);

// The offset of the first byte at or after offset that the file system holds as data (not a
// hole of a sparse file), or -1 when there is none before the end. Where holes cannot be told,
// offset itself.
std::int64_t next_data(const FoundFile& file, std::int64_t offset);

// The lines of a line file as the programs read them (each cut to 255 characters), up to
// max_lines of them; more is set when further data follows.
struct Lines {
  std::vector<std::string> lines;
  bool more = false;
};
Lines read_lines(const FoundFile& file, std::size_t max_lines);

// One entry of the scanner's search (layout::PackSearch).
struct PackEntry {
  std::string name;  // as the search returns it, in upper case
  int number = -1;   // of a name IMGnnnn.PCD (four digits), else -1
  FoundFile seen;    // the entry itself, by its spelling on disc
};

struct PackSearch {
  int result = 0;  // of the first search: 0 found, 3 no data folder, 18 no entry, else an error
  int host_error = 0;  // the host's errno when data/ could not be listed: the scanner stops
  std::vector<PackEntry> entries;    // in the directory's order, as the scanner meets them
  std::set<std::string> pack_names;  // every name IMG<digits>.PCD of data/, in upper case
};

PackSearch search_packs();

// Whether data/ holds a pack that the overview builder would open for image n (when data/ could
// not be listed: one named as the overview builder spells it).
bool has_pack(const PackSearch& packs, std::int64_t image);
