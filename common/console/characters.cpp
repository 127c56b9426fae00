// SPDX-License-Identifier: MIT
// The window's one character model.
#include "console/characters.h"

namespace {

bool continuation(unsigned char byte) {
  return byte >= 0x80 && byte <= 0xBF;
}

// The length of the UTF-8 sequence that lead begins, and the range its second byte must fall in
// (which refuses overlong forms, surrogates and values beyond U+10FFFF); 0 for no lead.
struct Lead {
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  char32_t bits = 0;
};

Lead lead_of(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF, char32_t{byte} & 0x1F};
  if (byte == 0xE0) return {3, 0xA0, 0xBF, 0};
  if (byte == 0xED) return {3, 0x80, 0x9F, 0xD};
  if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF, char32_t{byte} & 0x0F};
  if (byte == 0xF0) return {4, 0x90, 0xBF, 0};
  if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF, char32_t{byte} & 0x07};
  if (byte == 0xF4) return {4, 0x80, 0x8F, 4};
  return {};
}

FirstCharacter single_byte(std::string_view text) {
  return {1, false, static_cast<unsigned char>(text[0])};
}

}  // namespace

FirstCharacter first_character(std::string_view text, bool utf8) {
  if (text.empty()) return {};
  if (!utf8) return single_byte(text);
  Lead lead = lead_of(static_cast<unsigned char>(text[0]));
  if (lead.length == 0) return single_byte(text);
  char32_t code = lead.bits;
  for (std::size_t i = 1; i < lead.length; ++i) {
    if (i == text.size()) return {i, true, 0};
    unsigned char byte = static_cast<unsigned char>(text[i]);
    bool fits = i == 1 ? byte >= lead.low && byte <= lead.high : continuation(byte);
    if (!fits) return single_byte(text);
    code = (code << 6) | (byte & 0x3F);
  }
  return {lead.length, false, static_cast<unsigned char>(code <= 0xFF ? code : U'?')};
}

std::string text_to_cells(std::string_view text, bool utf8) {
  if (!utf8) return std::string(text);
  std::string cells;
  cells.reserve(text.size());
  while (!text.empty()) {
    FirstCharacter first = first_character(text, true);
    if (first.incomplete) first = single_byte(text);  // the text ends: nothing completes it
    cells += static_cast<char>(first.cell);
    text.remove_prefix(first.size);
  }
  return cells;
}

std::size_t last_character_size(std::string_view text, bool utf8) {
  if (text.empty()) return 0;
  if (utf8) {
    // A lead byte is never taken into another character, so a whole sequence at the end, from
    // its lead, is the last character.
    for (std::size_t size = 2; size <= 4 && size <= text.size(); ++size) {
      FirstCharacter last = first_character(text.substr(text.size() - size), true);
      if (!last.incomplete && last.size == size) return size;
    }
  }
  return 1;
}
