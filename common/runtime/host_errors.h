// SPDX-License-Identifier: MIT
// The one place where host error numbers become the run time's DOS error numbers.
#pragma once

#include <string>

#include "runtime/run_end.h"

// What the failed operation was doing, for errors whose number depends on it.
enum class HostOp { open, create, read, write, seek, close, search };

// The DOS error number for a host errno met during the operation.
int dos_error_of(int host_errno, HostOp op);

// The plain second line of an error stop: "could not OP NAME: REASON".
std::string failure_reason(const char* operation, const std::string& name, const std::string& why);

// The host's words for an errno.
std::string host_reason(int host_errno);

// The error stop for a host call that failed with host_errno during op: its DOS number, and the
// second line "could not OPERATION NAME: DETAILREASON" with the host's words for the reason.
[[noreturn]] void stop_on_host_error(int host_errno, HostOp op, Place place, const char* operation,
                                     const std::string& name, const std::string& detail = "");
