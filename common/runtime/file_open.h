// SPDX-License-Identifier: MIT
// Opening, writing and closing files by the programs' names, shared by line and record files.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "runtime/run_end.h"

enum class Access { read, write, read_write };

// Opens an existing file; a missing file is error 2, a missing directory 3 (and so is a name that
// holds a NUL), a directory or (for writing) a file without write bits 5. Returns the descriptor,
// which the run notes as open (open_files.h) until close_file. regular, when given, tells whether
// the file is known to be a regular file, whose reads never wait (it is looked at when opened for
// reading). A FIFO opened for writing alone is waited on until something reads it, the wait
// shown on the console and ended by Ctrl+C or an ending signal (waiting.h); one opened for
// reading alone is opened at once, and first_input waits for its writer.
int open_existing(const std::string& name, Access access, Place place, bool* regular = nullptr);

// Creates a file anew: the existing case-insensitive match is emptied (once no other run holds
// it for writing), else a new file is made with the name as spelled, which is not emptied again;
// it is held for writing until it is closed. A directory or a file without write bits is error
// 5, a name that holds a NUL 3. So is, before it is emptied, a file that is one of inputs (the
// files that the run reads or writes too) or that has other names (output_check.h).
int create_anew(const std::string& name, Access access, Place place,
                const std::vector<std::string>& inputs = {});

// Opens the file as the host finds it by name, or creates it empty with the name as spelled when
// there is none (also when another run creates it meanwhile: that file is then opened as it is).
// created, when given, tells whether this call made the file. Errors as for create_anew.
int open_or_create(const std::string& name, Access access, Place place, bool* created = nullptr);

// Empties the open file once no other run holds it for writing, and holds it until it is closed;
// 0, or the host's errno when it could not be looked at or emptied. A file that this run made
// (created) and that is still empty is left as it is: emptying it would change nothing but cost (a
// file system may write back, at its close, all that an emptied file was given since). One that
// another run wrote to between the making and the hold is emptied.
int empty_for_writing(int fd, const std::string& name, bool created);

// Holds the file for writing until it is closed, so that two runs at once never empty or write
// one file together: at once when no other run holds it, else after a wait that the console
// shows, naming the file, and that a Ctrl+C or an ending signal ends with the file untouched. A
// file system that keeps no locks leaves that to the operator.
void hold_for_writing(int fd, const std::string& name);

// The first bytes of a FIFO or a device that open_existing opened for reading, into buffer (at
// most size): what it has now, with no wait for a writer that is there. A FIFO that no writer
// has opened yet is waited on until one does (or has come and gone: then it is at its end), the
// wait shown on the console and ended by Ctrl+C or an ending signal. Returns the bytes read.
std::size_t first_input(int fd, char* buffer, std::size_t size, const std::string& name,
                        Place place);

// Writes count bytes whole; a write the host cuts short or refuses is error 101 (or the host's
// number), said of the file name.
void write_whole(int fd, const char* data, std::size_t count, const std::string& name, Place place);

// Closes the descriptor, no longer open for the run; a close that a signal interrupted has
// released it all the same (Linux).
void close_file(int fd, const std::string& name, Place place);
