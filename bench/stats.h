// SPDX-License-Identifier: MIT
// Small sums over repeated measurements.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

inline double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The value below which a fraction q of the values lie (0.5: the median), between neighbours.
inline double quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  double at = q * static_cast<double>(values.size() - 1);
  std::size_t low = static_cast<std::size_t>(at);
  std::size_t high = std::min(low + 1, values.size() - 1);
  return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
}

inline long median_of(std::vector<long> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// An upper bound of the values' median at 97.5% confidence: the order statistic that the
// median lies below with that probability (the binomial count of values below the median, taken
// as normal). It nears the median as the values grow in number, where a quantile stays where the
// noise puts it.
inline double median_bound(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  double n = static_cast<double>(values.size());
  std::size_t rank = static_cast<std::size_t>(std::ceil(n / 2 + 1.96 * std::sqrt(n) / 2));
  return values[std::min(rank, values.size()) - 1];
}
