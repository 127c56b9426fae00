// SPDX-License-Identifier: MIT
// System calls of one run, counted from an strace log: all of them, those on image packs (per
// pack), the console's writes to standard output, the listings of data/ and the emptyings.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "spawn.h"

struct SyscallCount {
  long total = 0;
  std::map<std::string, long> by_name;
  int packs = 0;  // image packs opened
  // On image packs, summed over all packs.
  long pack_opens = 0;
  long pack_stats = 0;
  long pack_seeks = 0;
  long pack_reads = 0;
  long pack_closes = 0;
  long pack_other = 0;
  long console_writes = 0;  // write calls to standard output
  long console_bytes = 0;
  long data_listings = 0;  // openings of the working directory's data/ as a directory
  long truncates = 0;      // files emptied (ftruncate)
};

// Whether strace can be run here.
bool strace_available();

// Runs the command under strace -f and counts its system calls; log is where strace writes.
SyscallCount count_syscalls(const Command& command, const std::filesystem::path& log);
