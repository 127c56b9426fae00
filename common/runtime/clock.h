// SPDX-License-Identifier: MIT
// The current date and the pseudo-random source, with a seam for fixed values in tests.
#pragma once

#include <cstdint>
#include <functional>

struct Date {
  int year;   // four digits
  int month;  // 1..12
  int day;    // 1..31
};

// The current date from the system, or the fixed one a test has set.
Date current_date();

// Seeds the pseudo-random source from the time of day.
void random_seed_from_clock();

// A value from 0 to range - 1 (0 when range is 0).
std::uint32_t random_below(std::uint32_t range);

// Test seam: fixed values instead of the system's. An empty function restores the system's.
void set_date_source(std::function<Date()> source);

// Test seam for the pseudo-random source: what each function given does instead of the seed
// from the time of day and of a draw; empty ones restore the system's.
struct RandomSource {
  std::function<void()> seed;
  std::function<std::uint32_t(std::uint32_t range)> below;
};
void set_random_source(RandomSource source);
