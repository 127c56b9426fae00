// SPDX-License-Identifier: MIT
// Fuzz target: text to number against the reference rules, and number to text back again.
//
// Input: the whole input (at most 300 bytes) is the text; its first 8 bytes are also a value and
// its ninth a width for number to text.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "reference_rules.h"
#include "runtime/numbers.h"

namespace {

void check_text_to_number(const std::string& text) {
  std::optional<std::uint64_t> got = text_to_number(text);
  std::optional<std::uint16_t> expected = reference_number16(text);
  FUZZ_CHECK(got.has_value() == expected.has_value(),
             "\"" + shown(text) + "\" is " + (expected ? "" : "no ") + "number by the rules, " +
                 (got ? "" : "no ") + "number by text_to_number");
  if (got) {
    FUZZ_CHECK(static_cast<std::uint16_t>(*got) == *expected,
               "\"" + shown(text) + "\": low 16 bits " + std::to_string(*got & 0xFFFF) +
                   ", expected " + std::to_string(*expected));
  }
  FUZZ_CHECK(static_cast<std::uint16_t>(number_or_zero(text)) == reference_number16_or_zero(text),
             "\"" + shown(text) + "\": number_or_zero disagrees with the rules");
}

void check_number_to_text(long long value, int width) {
  std::string text = number_to_text(value, width);
  std::size_t digits = std::to_string(value).size();
  std::size_t expected_size = width > 0 ? std::max<std::size_t>(digits, width) : digits;
  FUZZ_CHECK(text.size() == expected_size, "number_to_text(" + std::to_string(value) + ", " +
                                               std::to_string(width) + ") is \"" + text + "\"");
  FUZZ_CHECK(text.find_first_not_of(' ') == text.size() - digits,
             "\"" + text + "\" is not blanks and then the number");
  // The padded text reads back as the value: leading blanks are skipped.
  std::optional<std::uint64_t> back = text_to_number(text);
  FUZZ_CHECK(back && *back == static_cast<std::uint64_t>(value),
             "\"" + text + "\" does not read back as " + std::to_string(value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 300) return -1;
  std::string text(reinterpret_cast<const char*>(data), size);
  check_text_to_number(text);

  long long value = 0;
  std::memcpy(&value, data, std::min<std::size_t>(size, sizeof value));
  int width = size > 8 ? static_cast<int>(static_cast<std::int8_t>(data[8])) : 0;
  check_number_to_text(value, width);
  return 0;
}
