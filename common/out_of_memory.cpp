// Running out of memory.
#include "out_of_memory.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <new>

#include "console.h"
#include "console_finish.h"

namespace {

// Enough for the error stop: its two lines, the error box and the screen's rows. Large enough
// that the allocator maps it apart, so that giving it back returns the address space too.
constexpr std::size_t kReserveSize = 64 * 1024;

void* reserve = nullptr;

void on_failed_allocation() {
  if (reserve == nullptr) stop_out_of_memory();  // the stop itself has run out
  std::free(reserve);
  reserve = nullptr;
  throw std::bad_alloc();
}

// An exception that could not be made (its memory could not be had) ends the program here.
void on_terminate() {
  if (!std::current_exception()) stop_out_of_memory();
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
  ssize_t ignored = write(console_error_output(), text, sizeof text - 1);
  (void)ignored;
  _exit(kHeapOverflow);
}
