// SPDX-License-Identifier: MIT
// Comparing large binary files (an overview file, a disc information file, a pack) in the tests:
// a failure says where the first byte differs, not the whole of either.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

// The offset of the first byte where actual and expected differ, the shorter one's end when one
// begins the other, or npos when they are the same.
std::size_t first_difference(std::string_view actual, std::string_view expected);

// Success when actual holds exactly the bytes of expected; else both sizes, the offset of the
// first byte that differs and the bytes around it in both, in hexadecimal.
//   EXPECT_TRUE(same_bytes(read_file(dir / "data/OVERVIEW.PCD"), expected::sample_overview(3)));
::testing::AssertionResult same_bytes(std::string_view actual, std::string_view expected);
