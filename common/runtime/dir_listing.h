// SPDX-License-Identifier: MIT
// The listings of directories that name look-ups keep, so that a run lists a directory once,
// however many names it looks up there without regard to case.
#pragma once

#include <sys/stat.h>
#include <time.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What a listing keeps of a directory. A look-up reads a listing only for a name whose own
// spelling and whose upper-case spelling are both missing: its match then holds a lower-case
// letter, and has the 8.3 form exactly when the name has it (case changes no length and no dot).
// So the entries kept are those of the 8.3 form that hold a lower-case letter; a longer name
// (only an image path holds one) keeps the match that its own reading of the directory found.
struct Listing {
  dev_t device = 0;
  ino_t inode = 0;
  timespec changed{};              // the directory's change time as the listing began
  timespec started{};              // the time the listing began, on the clock that stamps changes
  std::vector<std::string> names;  // sorted by their upper-case form, then byte-wise
  std::vector<std::pair<std::string, std::string>> longer;  // a longer name and its match
};

// Begins a listing of the directory open as dir_fd: the time, then the directory's state. False
// when the directory cannot be looked at (the listing is then not to be kept).
bool listing_begin(Listing& listing, int dir_fd);

// Notes one entry of the directory, in the order the directory gives them.
void listing_add(Listing& listing, std::string_view entry);

// Keeps a listing that was read whole, in place of an earlier one of the same directory, unless
// the directory changed so close to its start that a later change could keep the change time.
void listing_keep(Listing listing);

// The kept listing of the directory that st describes, while that directory is unchanged (the
// same device, inode and change time); nullptr when there is none.
Listing* kept_listing(const struct stat& st);

// Of a listing's entries, the one that matches name without regard to case and sorts first
// byte-wise; empty when none does.
std::string listed_match(const Listing& listing, std::string_view name);

// The match that a listing keeps for a longer name (one not of the 8.3 form), read from the
// directory when it was first looked up; false when the listing keeps none for it.
bool listed_longer_match(const Listing& listing, std::string_view name, std::string& match);

// Keeps the match of a longer name, read from the directory that st describes, with that
// directory's kept listing (nothing when none is kept, or the directory has changed since).
void keep_longer_match(const struct stat& st, std::string name, std::string match);
