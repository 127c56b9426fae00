// SPDX-License-Identifier: MIT
// The bytes a terminal sends for its keys, told apart.
#include "console/terminal_keys.h"

namespace {

constexpr unsigned char kEsc = 27;
// The keypad's characters in application mode: ESC O j to ESC O y.
const char kKeypadChars[] = "*+,-./0123456789";

Key character(unsigned char c) {
  return Key{KeyKind::character, c, ViewKey::up};
}

Key view(ViewKey v) {
  return Key{KeyKind::view, 0, v};
}

Key nothing() {
  return Key{};
}

// The first parameter of a CSI sequence (1 when it has none).
int first_parameter(const KeyDecoder& d) {
  int value = 0;
  bool any = false;
  for (std::size_t i = 1; i < d.count && i < KeyDecoder::kKept; ++i) {
    unsigned char c = d.kept[i];
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    any = true;
    if (value > 100000) break;
  }
  return any ? value : 1;
}

// ESC [ ... final: the arrows, Home and End by their final byte, Page and the other Home and End
// forms as ESC [ n ~; everything else gives nothing.
Key csi_key(const KeyDecoder& d, unsigned char final) {
  switch (final) {
    case 'A':
      return view(ViewKey::up);
    case 'B':
      return view(ViewKey::down);
    case 'C':
      return view(ViewKey::right);
    case 'D':
      return view(ViewKey::left);
    case 'H':
      return view(ViewKey::home);
    case 'F':
      return view(ViewKey::end);
    case '~':
      switch (first_parameter(d)) {
        case 1:
        case 7:
          return view(ViewKey::home);
        case 4:
        case 8:
          return view(ViewKey::end);
        case 5:
          return view(ViewKey::page_up);
        case 6:
          return view(ViewKey::page_down);
        default:
          return nothing();
      }
    default:
      return nothing();
  }
}

// ESC O final: the keypad in application mode, the arrows, Home and End in application cursor
// mode. With parameters (ESC O 2 P, a modified key) only the view keys keep their meaning.
Key ss3_key(const KeyDecoder& d, unsigned char final) {
  bool plain = d.count == 2;
  if (plain && final == 'M') return character('\r');
  if (plain && final == 'X') return character('=');
  if (plain && final >= 'j' && final <= 'y') {
    return character(static_cast<unsigned char>(kKeypadChars[final - 'j']));
  }
  if (final == 'A' || final == 'B' || final == 'C' || final == 'D' || final == 'H' ||
      final == 'F') {
    return csi_key(d, final);
  }
  return nothing();
}

void reset(KeyDecoder& d) {
  d.pending = false;
  d.count = 0;
  d.utf8_rest = 0;
}

void keep(KeyDecoder& d, unsigned char byte) {
  if (d.count < KeyDecoder::kKept) d.kept[d.count] = byte;
  ++d.count;
}

// The number of continuation bytes of a UTF-8 lead byte (0 for any other byte).
int continuation_bytes(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return 1;
  if (byte >= 0xE0 && byte <= 0xEF) return 2;
  if (byte >= 0xF0 && byte <= 0xF4) return 3;
  return 0;
}

}  // namespace

bool decode_key_byte(KeyDecoder& d, unsigned char byte, Key& key) {
  bool after_cr = d.after_cr;
  d.after_cr = false;
  if (!d.pending) {
    if (byte == kEsc) {
      d.pending = true;
      return false;
    }
    if (byte == '\n' && after_cr) return false;  // the rest of the Enter before it
    d.after_cr = byte == '\r';
    key = character(byte == '\n' ? '\r' : byte);
    return true;
  }
  if (d.count == 0) {
    if (byte == kEsc) {  // ESC ESC: the first was a lone Esc, the second starts anew
      key = character(kEsc);
      return true;
    }
    keep(d, byte);
    if (byte == '[' || byte == 'O') return false;
    // Alt with a key: ESC and one character, a UTF-8 character whole.
    d.utf8_rest = continuation_bytes(byte);
    if (d.utf8_rest > 0) return false;
    reset(d);
    key = nothing();
    return true;
  }
  unsigned char introducer = d.kept[0];
  if (d.utf8_rest > 0) {
    if (byte >= 0x80 && byte <= 0xBF) {
      if (--d.utf8_rest > 0) return false;
      reset(d);
      key = nothing();
      return true;
    }
  } else if (introducer == '[' && d.count == 1 && byte == '[') {
    keep(d, byte);  // ESC [ [ A: the Linux console's F1 to F5, one more byte to come
    return false;
  } else if (introducer == '[' && d.count == 2 && d.kept[1] == '[') {
    reset(d);
    key = nothing();
    return true;
  } else if (byte >= 0x20 && byte <= 0x3F && byte != '$') {  // parameters, intermediates
    keep(d, byte);
    return false;
  } else if ((byte >= 0x40 && byte <= 0x7E) || byte == '$') {  // the final byte ('$': rxvt)
    keep(d, byte);
    key = introducer == '[' ? csi_key(d, byte) : ss3_key(d, byte);
    reset(d);
    return true;
  }
  // A byte that no sequence holds ends the one under way, which gives nothing, and is taken anew.
  reset(d);
  return decode_key_byte(d, byte, key);
}

bool decode_key_timeout(KeyDecoder& d, Key& key) {
  if (!d.pending) return false;
  key = d.count == 0 ? character(kEsc) : nothing();
  reset(d);
  return true;
}
