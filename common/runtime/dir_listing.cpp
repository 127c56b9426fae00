// SPDX-License-Identifier: MIT
// The listings of directories that name look-ups keep.
#include "runtime/dir_listing.h"

#include <algorithm>

#include "runtime/name_rules.h"

namespace {

// A run looks up names in a few directories; an in-process test meets many, and this many is
// enough to keep every one that a run uses.
constexpr std::size_t kKeptListings = 4;

std::vector<Listing> kept;  // the last kept last

bool same_time(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A change made within the clock's tick after the listing began can leave the change time as it
// was; a file system that stamps whole seconds can leave it for up to two.
bool changed_well_before(const timespec& changed, const timespec& started) {
  timespec settled = changed;
  if (settled.tv_nsec == 0) settled.tv_sec += 2;
  return settled.tv_sec < started.tv_sec ||
         (settled.tv_sec == started.tv_sec && settled.tv_nsec < started.tv_nsec);
}

}  // namespace

bool listing_begin(Listing& listing, int dir_fd) {
  // The time before the state: a change after this time stamps the directory with a later one.
  clock_gettime(CLOCK_REALTIME_COARSE, &listing.started);
  struct stat st;
  if (fstat(dir_fd, &st) != 0) return false;
  listing.device = st.st_dev;
  listing.inode = st.st_ino;
  listing.changed = st.st_ctim;
  return true;
}

void listing_add(Listing& listing, std::string_view entry) {
  // The length first: most entries of a large directory are refused there or by their case.
  if (entry.size() > 12 || !has_lower_case(entry) || !is_dos_name(entry)) return;
  listing.names.emplace_back(entry);
}

void listing_keep(Listing listing) {
  if (!changed_well_before(listing.changed, listing.started)) return;
  std::sort(listing.names.begin(), listing.names.end(),
            [](const std::string& a, const std::string& b) {
              int order = compare_ignoring_case(a, b);
              return order != 0 ? order < 0 : a < b;
            });
  std::erase_if(kept, [&](const Listing& old) {
    return old.device == listing.device && old.inode == listing.inode;
  });
  if (kept.size() == kKeptListings) kept.erase(kept.begin());
  kept.push_back(std::move(listing));
}

Listing* kept_listing(const struct stat& st) {
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    if (it->device != st.st_dev || it->inode != st.st_ino) continue;
    if (same_time(it->changed, st.st_ctim)) return &*it;
    kept.erase(it);  // the directory changed since: its next look-up lists it anew
    return nullptr;
  }
  return nullptr;
}

std::string listed_match(const Listing& listing, std::string_view name) {
  auto it = std::lower_bound(listing.names.begin(), listing.names.end(), name,
                             [](const std::string& entry, std::string_view key) {
                               return compare_ignoring_case(entry, key) < 0;
                             });
  if (it != listing.names.end() && compare_ignoring_case(*it, name) == 0) return *it;
  return {};
}

bool listed_longer_match(const Listing& listing, std::string_view name, std::string& match) {
  for (const auto& [longer, its_match] : listing.longer) {
    if (longer != name) continue;
    match = its_match;
    return true;
  }
  return false;
}

void keep_longer_match(const struct stat& st, std::string name, std::string match) {
  if (Listing* listing = kept_listing(st)) {
    listing->longer.emplace_back(std::move(name), std::move(match));
  }
}
