// SPDX-License-Identifier: MIT
// A program's name for a file, found on the host one component at a time: both separators, case
// ignored.
#pragma once

#include <string>
#include <string_view>

// The host's path of a program's name for a file, as the host will find it.
struct HostPath {
  std::string path;             // '/'-separated, each component found on disc spelled as found
  bool exists = false;          // the last component was found
  bool parent_missing = false;  // a directory on the way was not found
  int error = 0;       // the host's errno when a directory on the way could not be listed or
                       // read to its end (nothing was looked up from there on)
  std::string unread;  // that directory, '/'-separated and ending in '/'
};

// Finds a name one component at a time: an exact match wins, else the case-insensitive match
// that sorts first byte-wise; what is not found keeps the program's spelling. A name that the
// host has exactly as written (a '\' in it being part of a host name) is found as it is.
// plain_missing: the caller has just found the name missing with '/' for each '\' (an open of
// it said so), which is then not looked at again.
HostPath find_host_path(std::string_view name, bool plain_missing = false);
