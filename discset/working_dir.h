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
  // Which file it is (links followed), how many hard links it has, and whether its own name is a
  // symbolic link: for the outputs that are another file of the working directory too.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t links = 0;
  bool symbolic_link = false;
};

// Whether two files that are there are one file on the host.
bool same_file(const FoundFile& a, const FoundFile& b);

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
  std::vector<PackEntry> entries;    // in the directory's order, as the scanner meets them
  std::set<std::string> pack_names;  // every name IMG<digits>.PCD of data/, in upper case
};

PackSearch search_packs();

// Whether data/ holds a pack that the overview builder would open for image n.
bool has_pack(const PackSearch& packs, std::int64_t image);
