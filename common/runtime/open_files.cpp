// SPDX-License-Identifier: MIT
// The data files that the run has open.
#include "runtime/open_files.h"

#include <unistd.h>

#include <algorithm>

namespace {

// Room for what a run holds at once (the programs hold four at most), made at the run's start
// so that noting a file allocates nothing.
constexpr std::size_t kUsualOpenFiles = 16;

std::vector<int> noted;

}  // namespace

void note_open_file(int fd) {
  if (std::find(noted.begin(), noted.end(), fd) == noted.end()) noted.push_back(fd);
}

void note_closed_file(int fd) {
  std::erase(noted, fd);
}

const std::vector<int>& open_files() {
  return noted;
}

void give_up_open_files() {
  // A close that fails has released the descriptor all the same (Linux); the run is ending.
  for (int fd : noted) close(fd);
  noted.clear();
}

void forget_open_files() {
  noted.clear();
  noted.reserve(kUsualOpenFiles);
}
