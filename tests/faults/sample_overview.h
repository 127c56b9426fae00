// What data/OVERVIEW.PCD holds after an Enter run over images 1 to 3 of the sample packs.
#pragma once

#include <string>

#include "sample_data.h"

// The header template's first 10624 bytes with the count 3 at 11, then each image's thumbnail
// block at its place, the last one 384 bytes short.
inline std::string expected_overview() {
  std::string file = sample::overview_template().substr(0, sample::kOverviewHeaderSize);
  file[11] = 3;
  for (unsigned n = 1; n <= 3; ++n) {
    std::size_t length = n == 3 ? 36480 : 36864;
    for (std::size_t i = 0; i < length; ++i)
      file += static_cast<char>(sample::thumbnail_byte(n, i));
  }
  return file;
}
