// SPDX-License-Identifier: MIT
// Running out of memory.
#include "program/out_of_memory.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <new>

#include "console/finish.h"
#include "runtime/run_end.h"

namespace {

// Enough for the error stop: its two lines, the error box and the screen's rows. It comes from the
// heap, where the stop's own allocations find it again once it is given back.
constexpr std::size_t kReserveSize = 64 * 1024;

void* reserve = nullptr;

void on_failed_allocation() {
  if (reserve == nullptr) stop_out_of_memory();  // the stop itself has run out
  std::free(reserve);
  reserve = nullptr;
  throw std::bad_alloc();
}

// Whether the program is ending for want of memory: an exception that could not be made (there
// is none then), or a failed allocation while the run was already ending.
bool ending_out_of_memory() {
  std::exception_ptr current = std::current_exception();
  if (!current) return true;
  try {
    std::rethrow_exception(current);
  } catch (const std::bad_alloc&) {
    return true;
  } catch (...) {
  }
  return false;
}

void on_terminate() {
  if (ending_out_of_memory()) stop_out_of_memory();
  console_finish_without_memory();
  std::abort();
}

}  // namespace

void prepare_for_out_of_memory() {
  if (reserve == nullptr) reserve = std::malloc(kReserveSize);
  if (reserve == nullptr) stop_out_of_memory();
  std::set_new_handler(on_failed_allocation);
  std::set_terminate(on_terminate);
}

void stop_out_of_memory() {
  console_finish_without_memory();
  static const char text[] =
      "Runtime error 203 at 0000:0002.\n"
      "out of memory: the host gave the program no more, not even for the error stop\n";
  ssize_t ignored = write(error_output(), text, sizeof text - 1);
  (void)ignored;
  _exit(kHeapOverflow);
}
