// SPDX-License-Identifier: MIT
// The bytes a terminal sends for its keys, told apart: characters, the keys that move the view,
// and every other escape sequence, which is read whole and gives nothing.
//
// The console leaves the terminal's keypad modes as it found them, so the same key may come in
// either form: an arrow as ESC [ A or ESC O A, the keypad's 1 as "1" or ESC O q, its Enter as CR
// or ESC O M. The keypad's characters give their characters in both forms. A sequence is read
// by its form, not looked up in the terminal database, so a key that the database does not know
// (a modified arrow, F13, a CSI-u key, Alt with a key) gives nothing under every TERM.
//
// A line feed is Enter, as on the stream console: some keypads send it for their Enter outside
// application mode (tmux does), and a terminal that sends carriage return and line feed for
// Enter gives one Enter.
#pragma once

#include <cstddef>

enum class KeyKind {
  character,  // a typed byte: char_code
  view,       // an arrow, Page, Home or End key, with or without Shift, Ctrl or Alt: view
  nothing,    // a key that gives nothing (a whole escape sequence)
};

enum class ViewKey { up, down, left, right, page_up, page_down, home, end };

struct Key {
  KeyKind kind = KeyKind::nothing;
  unsigned char char_code = 0;
  ViewKey view = ViewKey::up;
};

// The escape sequence under way: the bytes after its ESC, as far as they matter.
struct KeyDecoder {
  static constexpr std::size_t kKept = 16;  // longer parameters are read and let go
  bool pending = false;                     // an ESC has come and its sequence has not ended
  unsigned char kept[kKept];
  std::size_t count = 0;  // bytes after the ESC, kept or not
  int utf8_rest = 0;      // continuation bytes of Alt with a UTF-8 character still to come
  bool after_cr = false;  // the last byte was a carriage return
};

// Takes one byte; true, with key set, when it completes a key. A byte that cannot go on the
// sequence under way ends it (as nothing, or a lone Esc when it came right after the ESC) and
// starts anew.
bool decode_key_byte(KeyDecoder& decoder, unsigned char byte, Key& key);

// No further byte came within the escape delay: a lone ESC is the Esc key (27); the start of a
// longer sequence gives nothing. False when no sequence was under way.
bool decode_key_timeout(KeyDecoder& decoder, Key& key);
