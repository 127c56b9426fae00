// SPDX-License-Identifier: MIT
// The programs that the benchmarks run, as this build made them (their paths come from CMake).
#pragma once

inline constexpr const char* kSulkaren = BENCH_SULKAREN;
inline constexpr const char* kVostrelk = BENCH_VOSTRELK;
inline constexpr const char* kPindravo = BENCH_PINDRAVO;
inline constexpr const char* kMakeSample = BENCH_MAKE_SAMPLE;
inline constexpr const char* kSulkarenFloor = BENCH_SULKAREN_FLOOR;
inline constexpr const char* kVostrelkFloor = BENCH_VOSTRELK_FLOOR;
inline constexpr const char* kPindravoFloor = BENCH_PINDRAVO_FLOOR;
inline constexpr const char* kListingFloor = BENCH_LISTING_FLOOR;
inline constexpr const char* kTerminalFloor = BENCH_TERMINAL_FLOOR;
inline constexpr const char* kMinimal = BENCH_MINIMAL;
inline constexpr const char* kLaunch = BENCH_LAUNCH;
