// File names as the programs write them, found on the host: both separators, case ignored, DOS
// wildcards, full paths.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/run_end.h"

// The host's path of a program's name for a file, as the host will find it.
struct HostPath {
  std::string path;             // '/'-separated, each component found on disc spelled as found
  bool exists = false;          // the last component was found
  bool parent_missing = false;  // a directory on the way was not found
  int error = 0;  // the host's errno when a directory on the way could not be read for want of
                  // descriptors or memory (nothing was looked up from there on)
};

// Finds a name one component at a time: an exact match wins, else the case-insensitive match
// that sorts first byte-wise; what is not found keeps the program's spelling. A name that the
// host has exactly as written (a '\' in it being part of a host name) is found as it is.
// plain_missing: the caller has just found the name missing with '/' for each '\' (an open of
// it said so), which is then not looked at again.
HostPath find_host_path(std::string_view name, bool plain_missing = false);

// The name with every '\' turned into '/'.
std::string host_separators(std::string_view name);

// A name as the name rules fold its case: 'a' to 'z' become 'A' to 'Z', every other byte stays.
char upper_case(char c);
std::string upper_case(std::string_view name);

// Below zero when a sorts before b by their upper-case forms, zero when they are the same name
// but for case.
int compare_ignoring_case(std::string_view a, std::string_view b);

// Whether a directory entry's name has the DOS 8.3 form (one dot at most, parts of 8 and 3).
bool is_dos_name(std::string_view name);

// Whether an 8.3 name matches an 8.3 pattern: '?' is any one character or nothing at the end of
// its part, '*' the rest of its part; case is ignored.
bool dos_wildcard_match(std::string_view pattern, std::string_view name);

// The state of a directory search between its first and next entries: the search reads its
// directory whole at its first entry, and keeps the entries that it found until the last.
struct DirSearch {
  std::vector<std::string> found;  // the entries that match, upper case, in the directory's order
  std::size_t next = 0;            // of found, the next to give
  std::string dir_path;  // host directory, '/' at its end or empty for the working directory
  std::string pattern;   // the 8.3 pattern, upper case
  int attributes = 0;
  std::string name;    // the entry found, in upper case
  int host_error = 0;  // the host's errno when the directory could not be searched
};

constexpr int kAttrDirectory = 0x10;

// Starts a search for a pattern such as "DATA\IMG????.PCD": 0 with search.name set when an entry
// was found, else a DOS error number (3 no such directory, 18 no entry; 4 or 203 when the
// directory could not be read for want of descriptors or memory, which is no "nothing found").
int find_first(std::string_view pattern, int attributes, DirSearch& search);

// The next entry of the search: 0 when found, else 18 (the search is then closed).
int find_next(DirSearch& search);

// Ends a search early.
void find_close(DirSearch& search);

// The absolute path of a relative one: the working directory as the system gives it (a '\' in it
// is part of a name), then each component as found on disc (case kept), '/' between. A result
// longer than a short text is error 3.
std::string full_path(std::string_view name, Place place);

// Everything up to and including the last separator ('\' or '/'); empty when there is none.
std::string directory_part(std::string_view path);
