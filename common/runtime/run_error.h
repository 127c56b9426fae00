// The run-time error stop: a failed check ends the program with an error number, a fixed place
// and a plain reason.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Where a check sits: the program step and the check within it, shown as XXXX:YYYY.
struct Place {
  std::uint16_t step;
  std::uint16_t check;
};

// Error numbers that the programs raise themselves (host codes come from host_errors.h).
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kShortRead = 100;
constexpr int kShortWrite = 101;
constexpr int kNotANumber = 106;
constexpr int kOutOfRange = 201;
constexpr int kHeapOverflow = 203;  // the host could not give the memory asked for

// Carries a run-time error stop from the failed check to the program entry. Unwinding it never
// writes: line files keep their buffers unwritten, record files are not closed by it.
struct RunErrorStop {
  int number;
  Place place;
  std::string reason;
};

// Ends the running program with the run-time error stop.
[[noreturn]] void run_error(int number, Place place, std::string reason);

// "Runtime error NNN at XXXX:YYYY."
std::string run_error_line(int number, Place place);

// The second line as the error stop shows it: every control byte (below 32, and 127) written as
// \xHH, so that a name or a settings line never reaches a terminal raw.
std::string visible_text(std::string_view text);
