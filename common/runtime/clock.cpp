// SPDX-License-Identifier: MIT
// The current date and the pseudo-random source.
#include "runtime/clock.h"

#include <sys/time.h>

#include <ctime>
#include <utility>

namespace {

// Dates and random draws come from the host clock and one 32-bit state shared by seeding and
// drawing, unless a replacement function is set, which is then asked first.
std::function<Date()> date_source;
RandomSource random_source;
std::uint32_t random_state = 0;

}  // namespace

Date current_date() {
  if (date_source) return date_source();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0.
  return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void random_seed_from_clock() {
  if (random_source.seed) {
    random_source.seed();
    return;
  }
  // 13:45:30.25 local time gives the state 0x0D2D1E19; seeding twice within one hundredth repeats
  // the sequence.
  timeval tv{};
  gettimeofday(&tv, nullptr);
  std::time_t seconds = tv.tv_sec;
  std::tm local{};
  localtime_r(&seconds, &local);
  // The time of day: hours, minutes, seconds and hundredths packed into one word.
  random_state = (static_cast<std::uint32_t>(local.tm_hour) << 24) |
                 (static_cast<std::uint32_t>(local.tm_min) << 16) |
                 (static_cast<std::uint32_t>(local.tm_sec) << 8) |
                 static_cast<std::uint32_t>(tv.tv_usec / 10000);
}

std::uint32_t random_below(std::uint32_t range) {
  if (random_source.below) return random_source.below(range);
  if (range == 0) return 0;
  random_state = random_state * 134775813u + 1u;  // a full-period linear congruential step
  // The product's high word scales the state into 0..range - 1: 0x80000000 with range 10 gives 5.
  // Without the 64-bit widening those bits would be lost.
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(random_state) * range) >> 32);
}

void set_date_source(std::function<Date()> source) {
  date_source = std::move(source);
}

void set_random_source(RandomSource source) {
  random_source = std::move(source);
}
