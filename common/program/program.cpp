// SPDX-License-Identifier: MIT
// The program entry that every program of the system shares.
#include "program/program.h"

#include <unistd.h>

#include <new>

#include "console/console.h"
#include "console/finish.h"
#include "program/out_of_memory.h"
#include "program/standard_descriptors.h"
#include "runtime/open_files.h"
#include "runtime/run_end.h"
#include "runtime/signals.h"
#include "runtime/waiting.h"

namespace {

void write_error_lines(const std::string& line1, const std::string& line2) {
  write_standard(error_output(), line1 + "\n" + line2 + "\n");
}

// The exit code of the run's end, or the end of the process by a signal noted meanwhile (one
// that does not close the window, such as SIGQUIT at the inactive mark).
int ended(int exit_code) {
  end_process_by_signal(noted_signal);
  return exit_code;
}

// Shows the run-time error stop and ends with its number. The files that the stop leaves open
// are given up first, so that no other run waits on them while the box waits for the operator.
int error_stop(int number, Place place, const std::string& reason) {
  std::string line1 = run_error_line(number, place);
  std::string line2 = visible_text(reason);
  give_up_open_files();
  try {
    console_finish_error(line1, line2);
  } catch (const WindowClosed&) {
  }
  write_error_lines(line1, line2);
  return ended(number);
}

}  // namespace

int program_main(int argc, char** argv, const ProgramAbout& about, int (*run)()) {
  open_standard_descriptors();
  int answered = answer_arguments(argc, argv, about);
  if (answered >= 0) return answered;
  return run();
}

int run_program(void (*steps)()) {
  prepare_for_out_of_memory();
  install_signal_handlers();
  try {
    forget_open_files();
    try {
      steps();
    } catch (const NormalEnd&) {
    }
    give_up_open_files();  // the overview file of a run ended with Esc, before the inactive mark
    console_finish_inactive();
    return ended(0);
  } catch (const RunErrorStop& stop) {
    return error_stop(stop.number, stop.place, stop.reason);
  } catch (const std::bad_alloc&) {
    // The reserve has been given back for this.
    return error_stop(kHeapOverflow, kOutOfMemory,
                      "out of memory: the host gave the program no more than it had");
  } catch (const WindowClosed& closed) {
    give_up_open_files();
    try {
      if (closed.interrupted) {
        console_finish_inactive();
      } else {
        console_finish_at_once();
      }
    } catch (const WindowClosed&) {
    }
    // The terminal is given back before the process ends by the signal that ended the run.
    end_process_by_signal(closed.signal);
    return ended(kWindowClosedExit);
  }
}
