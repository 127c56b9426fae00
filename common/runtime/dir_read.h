// SPDX-License-Identifier: MIT
// Reading a directory whole, the one way the name look-ups and the directory search read one:
// every entry in the directory's order, and what a listing keeps of it for the look-ups after.
#pragma once

#include <dirent.h>

#include <functional>
#include <string>

// Reads the directory dir (a prefix ending in '/', or empty for the working directory) to its
// end, giving each entry to visit; with keep_listing, the listing of it is kept for the look-ups
// that follow (runtime/dir_listing.h). 0 when it was read to its end, else the host's errno of
// the open or of the reading that failed: what was visited until then is not the whole
// directory, and no listing is kept from it. A noted signal ends the reading, and the run once
// the directory is closed.
int read_directory(const std::string& dir, bool keep_listing,
                   const std::function<void(const dirent& entry)>& visit);
