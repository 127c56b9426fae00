// Test helpers: temporary working directories, file bytes, and whole-program runs.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // path() / relative
  std::filesystem::path operator/(const std::filesystem::path& relative) const;

 private:
  std::filesystem::path path_;
};

// Writes bytes to a file, making its directories.
void write_file(const std::filesystem::path& file, std::string_view bytes);

// The whole file's bytes; empty when it does not exist.
std::string read_file(const std::filesystem::path& file);

// count bytes, byte i = (seed + i * step) mod 256: distinct values that show where bytes came
// from.
std::string pattern_bytes(std::size_t count, unsigned seed, unsigned step = 1);

// The text's lines each ended with CR LF.
std::string crlf_lines(const std::vector<std::string>& lines);

struct RunOptions {
  std::vector<std::string> arguments = {};  // after the program's name
  std::string input = {};                   // standard input (a pipe that ends after it)
  long file_size_limit = -1;                // RLIMIT_FSIZE in bytes, -1 for none
  long descriptor_limit = -1;               // RLIMIT_NOFILE, -1 for none
  long address_space_limit = -1;            // RLIMIT_AS in bytes, -1 for none
  double timeout_seconds = 60;              // killed after this; exit code is then -1
  std::vector<int> closed = {};  // of standard input, output and error: closed in the program
};

struct RunResult {
  int exit_code = -1;  // the exit status, or -1 when killed by a signal or the timeout
  int signal = 0;      // the signal that ended the program, 0 when it exited
  std::string out;     // standard output
  std::string err;     // standard error
};

// Runs a program in a working directory, standard input and output piped.
RunResult run_program_in(const std::string& program, const std::filesystem::path& cwd,
                         const RunOptions& options = {});

// Runs the sample generator: make_sample DIR --packs N --mode MODE; its exit status.
int make_sample_in(const std::string& make_sample, const std::filesystem::path& dir, unsigned packs,
                   const std::string& mode);

// Splits text into lines at '\n' (a last line without '\n' counts too).
std::vector<std::string> split_lines(std::string_view text);
