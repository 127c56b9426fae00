// SPDX-License-Identifier: MIT
// Runs of a program under the file_faults interposer: the log of its file operations, one of
// them failed on request, and the working directory's files before and after, replayed from a
// log.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"

// One file operation of a run, as the interposer logged it.
struct FileOp {
  long number = 0;
  std::string op;  // open, read, write, lseek, close, ftruncate, fstat, opendir, readdir, closedir
  std::string path;      // as the program named it to the host
  long long offset = 0;  // read, write: the position before; lseek: the target; ftruncate: the
                         // length; open: the flags; readdir, closedir: the opendir's number
  long long count = 0;   // bytes asked for
  long long result = 0;  // the value returned, or minus the errno
  bool fault = false;    // the failed operation
  std::string bytes;     // write: the bytes written
  std::string entry;     // readdir: the entry's name
};

// "3 write data/INFO.PCD @102 22", for messages.
std::string describe(const FileOp& op);

struct Fault {
  long at = 0;       // the number of the operation to fail; 0: none
  std::string mode;  // an errno name (EIO, ENOSPC, ...) or "short"
};

struct FaultRun {
  RunResult result;
  std::vector<FileOp> ops;
};

// Runs a program in cwd as run_program_in does, with the interposer logging its file operations
// and failing fault.at, and the exit checks (RunOptions::exit_checks) after it.
FaultRun run_under_faults(const std::string& program, const std::filesystem::path& cwd,
                          const RunOptions& options, const Fault& fault = {});

// The files of a directory tree by relative path ('/' between components): regular files with
// their bytes, directories as "name/" with nothing, anything else as "name" with "<special>".
using Tree = std::map<std::string, std::string>;
Tree read_tree(const std::filesystem::path& dir);

// Empties dir and makes the tree in it.
void write_tree(const std::filesystem::path& dir, const Tree& tree);

// The tree after the first count operations of a log, applied to start: files created, emptied
// and written as the log says. Paths are taken relative to cwd.
Tree replay(Tree start, const std::vector<FileOp>& ops, std::size_t count,
            const std::filesystem::path& cwd);

// Replays a whole log under a file-size limit: every write ends at the limit, and the first
// write that reaches past it is the last one. crossing is the number of that write (0: none).
struct LimitedReplay {
  Tree tree;
  long crossing = 0;
  std::string crossing_path;
};
LimitedReplay replay_with_limit(Tree start, const std::vector<FileOp>& ops, long long limit,
                                const std::filesystem::path& cwd);

// The path of an operation relative to cwd (paths under cwd lose that prefix).
std::string relative_path(const std::string& path, const std::filesystem::path& cwd);

// Fails the test with the differences when the trees are not the same (file names, sizes and the
// first byte that differs).
void expect_same_tree(const Tree& actual, const Tree& expected);

// The run-time error stop: exit code number, a first line "Runtime error NNN at XXXX:YYYY." and a
// second that names the file (case ignored), and nothing more on standard error.
void expect_error_stop(const RunResult& run, int number, const std::string& named);

// The console lines of a run that stopped are those of the good run as far as it got: every
// line but the last the same, the last one the start of the good run's line.
void expect_console_so_far(const std::string& out, const std::string& good_out);
