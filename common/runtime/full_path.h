// SPDX-License-Identifier: MIT
// The absolute path of a program's relative name for a file.
#pragma once

#include <string>
#include <string_view>

#include "runtime/run_end.h"

// The absolute path of a relative one: the working directory as the system gives it (a '\' in it
// is part of a name), then each component as found on disc (case kept), '/' between. A result
// longer than a short text is error 3.
std::string full_path(std::string_view name, Place place);
