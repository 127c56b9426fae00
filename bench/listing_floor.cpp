// SPDX-License-Identifier: MIT
// The floor of one listing of a directory: opens it, reads every entry and closes it, as a
// look-up that finds no name by its spellings must, once. The runner times it in the data
// directory of 100,000 entries, for what a run that lists that directory once may cost more.
//
//   listing_floor DIR
#include <dirent.h>

#include "floor_io.h"

int main(int argc, char** argv) {
  const char* name = argc > 1 ? argv[1] : ".";
  DIR* dir = opendir(name);
  if (dir == nullptr) floor_io::fail("list", name);
  long entries = 0;
  while (readdir(dir) != nullptr) ++entries;
  closedir(dir);
  return entries > 0 ? 0 : 1;
}
