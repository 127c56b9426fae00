// SPDX-License-Identifier: MIT
// The run time's error numbers, each with its name: the DOS codes that host errors become and
// the numbers that the run time and the programs raise themselves. An error stop exits with its
// number.
#pragma once

constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kNoMoreFiles = 18;  // a directory search found no entry, or no further one
constexpr int kShortRead = 100;
constexpr int kShortWrite = 101;  // a full disc, a file-size limit
constexpr int kFileNotOpen = 103;
constexpr int kFileNotOpenForInput = 104;
constexpr int kFileNotOpenForOutput = 105;
constexpr int kNotANumber = 106;
constexpr int kOutOfRange = 201;    // a value outside what the program can hold
constexpr int kHeapOverflow = 203;  // the host could not give the memory asked for
