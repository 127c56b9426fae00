// The one place where host error numbers become the run time's DOS error numbers.
#pragma once

#include <string>

// What the failed operation was doing, for errors whose number depends on it.
enum class HostOp { open, create, read, write, seek, close, search };

// The DOS error number for a host errno met during the operation.
int dos_error_of(int host_errno, HostOp op);

// The plain second line of an error stop: "could not OP NAME: REASON".
std::string failure_reason(const char* operation, const std::string& name, const std::string& why);

// The host's words for an errno.
std::string host_reason(int host_errno);
