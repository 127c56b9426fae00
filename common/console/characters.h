// SPDX-License-Identifier: MIT
// The window's one character model, from the host's bytes to the cells of the screen and back to
// the terminal.
//
// A cell holds one byte, and on a terminal that byte is one Latin-1 character: 32 to 126 are
// ASCII, 160 to 255 the Latin-1 letters and signs, 127 to 159 have no picture. Text reaches the
// cells through the operator's locale: under a UTF-8 locale the UTF-8 sequence of a character is
// one cell (its Latin-1 byte, or '?' for a character beyond Latin-1) and a byte that begins no
// valid sequence is a cell of its own; under any other locale every byte is a cell. The terminal
// backend then shows each cell in the locale's encoding (terminal.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The first character of text under the model: its bytes (0 for an empty text) and, when they
// only begin a valid UTF-8 sequence that more bytes could complete, incomplete.
struct FirstCharacter {
  std::size_t size = 0;
  bool incomplete = false;
  unsigned char cell = 0;  // what it is in a cell
};
FirstCharacter first_character(std::string_view text, bool utf8);

// The cells of a text, one for each character; control bytes stay as they are.
std::string text_to_cells(std::string_view text, bool utf8);

// The bytes of the last character of text (0 for an empty text).
std::size_t last_character_size(std::string_view text, bool utf8);
