// SPDX-License-Identifier: MIT
// Record files of record size 1: positioned by byte offset, read and written in whole blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/run_end.h"

struct RecordFile {
  std::string name;  // as the program names it, for its error reports
  int fd = -1;
  bool positioned = false;  // since it was opened: a file that can be positioned never waits
  bool regular = false;     // known to be a regular file (looked at when opened), which never waits
  bool created = false;     // made by this run and not emptied since
};

void record_bind(RecordFile& file, std::string name);

// Opens the existing file for reading and writing (a read-only file is error 5).
void record_open(RecordFile& file, Place place);

// Opens the existing file for reading only, for a program that must never write.
void record_open_read(RecordFile& file, Place place);

// Creates the file anew, emptying an existing one (once no other run holds it for writing);
// one that is any of inputs, the files that the run reads too, or has other names is refused
// with 5 before it is emptied (output_check.h).
void record_create(RecordFile& file, Place place, const std::vector<std::string>& inputs = {});

// Opens the existing file for reading and writing as it is, or creates it empty when there is
// none (a read-only file is error 5, a missing directory 3).
void record_open_or_create(RecordFile& file, Place place);

// Empties the open file and positions it at its start, once no other run holds it for writing;
// it is then held for writing until it is closed. A file that this run made and that is still
// empty is not emptied again. Refused as record_create refuses.
void record_truncate(RecordFile& file, Place place, const std::vector<std::string>& inputs = {});

// Positions at a byte offset; past the end is allowed.
void record_seek(RecordFile& file, std::int64_t offset, Place place);

// Reads exactly count bytes; fewer there is error 100.
void record_read(RecordFile& file, void* buffer, std::size_t count, Place place);

// Writes exactly count bytes; fewer written is error 101.
void record_write(RecordFile& file, const void* buffer, std::size_t count, Place place);

void record_close(RecordFile& file, Place place);
