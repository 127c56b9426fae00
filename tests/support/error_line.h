// SPDX-License-Identifier: MIT
// The run-time error stop's first line as the programs write it, checked without their code.
#pragma once

#include <string_view>

// Whether line is "Runtime error NNN at XXXX:YYYY." for this number: three decimal digits, and
// the step and the check in upper-case hexadecimal.
bool is_error_line(std::string_view line, int number);
