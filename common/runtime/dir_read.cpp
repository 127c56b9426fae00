// SPDX-License-Identifier: MIT
// Reading a directory whole.
#include "runtime/dir_read.h"

#include <cerrno>
#include <utility>

#include "runtime/dir_listing.h"
#include "runtime/signals.h"

int read_directory(const std::string& dir, bool keep_listing,
                   const std::function<void(const dirent& entry)>& visit) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return errno;
  Listing listing;
  bool keep = keep_listing && listing_begin(listing, dirfd(d));
  int error = 0;
  while (noted_signal == 0) {  // a huge directory is still ended by a signal
    errno = 0;                 // readdir tells its end from a failure by errno alone
    dirent* e = readdir(d);
    if (e == nullptr) {
      error = errno;
      break;
    }
    if (keep) listing_add(listing, e->d_name);
    visit(*e);
  }
  closedir(d);
  end_run_on_noted_signal();
  if (keep && error == 0) listing_keep(std::move(listing));
  return error;
}
