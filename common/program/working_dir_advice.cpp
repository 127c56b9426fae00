// SPDX-License-Identifier: MIT
// What an error stop says when a program was started outside an image set's working directory.
#include "program/working_dir_advice.h"

#include <string>

#include "product/layouts.h"
#include "runtime/error_numbers.h"
#include "runtime/name_rules.h"

void add_working_dir_advice(RunErrorStop& stop, const char* program) {
  if (stop.number != kPathNotFound) return;
  stop.reason += std::string("; run ") + program +
                 " in an image set's working directory, the folder that holds " +
                 host_separators(layout::UtilsPrefix) + " and " +
                 host_separators(layout::DataPrefix) +
                 " (discset check shows what is missing there)";
}
