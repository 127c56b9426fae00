// SPDX-License-Identifier: MIT
// Reading a directory whole.
#include "runtime/dir_read.h"

#include <cerrno>
#include <memory>
#include <utility>

#include "runtime/dir_listing.h"
#include "runtime/signals.h"

namespace {

// Closes the directory on every way out of its reading: a visit or the listing that runs out of
// memory ends the run by the error stop, which closes nothing itself.
struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

}  // namespace

int read_directory(const std::string& dir, bool keep_listing,
                   const std::function<void(const dirent& entry)>& visit) {
  std::unique_ptr<DIR, DirCloser> open_dir(opendir(dir.empty() ? "." : dir.c_str()));
  DIR* d = open_dir.get();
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
  open_dir.reset();
  end_run_on_noted_signal();
  if (keep && error == 0) listing_keep(std::move(listing));
  return error;
}
