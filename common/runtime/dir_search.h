// SPDX-License-Identifier: MIT
// The directory search: the entries of a directory that match a DOS wildcard pattern and an
// attribute mask, first to last, as the host's directory gives them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The state of a directory search between its first and next entries: the search reads its
// directory whole at its first entry, and keeps the entries that it found until the last.
struct DirSearch {
  std::vector<std::string> found;  // the entries that match, upper case, in the directory's order
  std::size_t next = 0;            // of found, the next to give
  std::string dir_path;  // host directory, '/' at its end or empty for the working directory
  std::string pattern;   // the 8.3 pattern, upper case
  int attributes = 0;
  std::string name;    // the entry found, in upper case
  int host_error = 0;  // the host's errno when the directory could not be listed or read
};

constexpr int kAttrDirectory = 0x10;

// Starts a search for a pattern such as "DATA\IMG????.PCD": 0 with search.name set when an entry
// was found, else a DOS error number (3 no such directory, 18 no entry). A directory that could
// not be listed or read to its end is no "nothing found": host_error is then set, and the number
// is the host's (4 or 203 for want of descriptors or memory, 5 for a refusal or a failed read).
int find_first(std::string_view pattern, int attributes, DirSearch& search);

// The next entry of the search: 0 when found, else 18 (the search is then closed).
int find_next(DirSearch& search);

// Ends a search early.
void find_close(DirSearch& search);
