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
void set_random_source(std::function<std::uint32_t(std::uint32_t range)> source);

// How often the source was seeded and drawn from since the last reset (for tests).
struct RandomUse {
  int seeds = 0;
  int draws = 0;
};
RandomUse random_use();
void reset_random_use();
