// SPDX-License-Identifier: MIT
// The bytes a terminal sends for its keys, told apart.
#include "console/terminal_keys.h"

#include <cstring>

namespace {

constexpr unsigned char kEsc = 27;
// The keypad's characters in application mode: ESC O j to ESC O y.
const char kKeypadChars[] = "*+,-./0123456789";
// The mark that ends a bracketed paste.
const char kPasteEnd[] = "\033[201~";
constexpr std::size_t kPasteEndSize = sizeof kPasteEnd - 1;
// The final bytes of CSI sequences that keys send; a sequence with any other final byte is a
// report or a reply (a mouse or focus report, a window report, a cursor position).
const char kKeyFinals[] = "ABCDEFGHPQRSZu~^$@abcd";

Key character(unsigned char c, bool pasted = false) {
  return Key{KeyKind::character, c, ViewKey::up, pasted};
}

Key view(ViewKey v) {
  return Key{KeyKind::view, 0, v, false};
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

// A CSI sequence whose parameters begin with < = > or ?: no key sends one, terminals reply
// with them (device attributes, modes, the SGR mouse).
bool has_private_marker(const KeyDecoder& d) {
  return d.count >= 2 && d.kept[1] >= '<' && d.kept[1] <= '?';
}

// The sequence's parameters are numbers alone, with ';' between them: no intermediate byte.
bool numbers_alone(const KeyDecoder& d) {
  for (std::size_t i = 1; i + 1 < d.count && i < KeyDecoder::kKept; ++i) {
    unsigned char c = d.kept[i];
    if ((c < '0' || c > '9') && c != ';') return false;
  }
  return true;
}

// How a CSI sequence ends: as a key, as a report (no key), or as the start of a paste.
enum class Ending { key, report, paste_start };

// The arrows, Home and End by their final byte; Page and the other Home and End forms by their
// number, with '~' (xterm), '^', '$' or '@' (rxvt's Ctrl, Shift, Ctrl+Shift); rxvt's Shift with
// an arrow as ESC [ a to d.
Ending csi_end(const KeyDecoder& d, unsigned char final, Key& key) {
  if (has_private_marker(d) || std::strchr(kKeyFinals, final) == nullptr) return Ending::report;
  bool plain = d.count == 2;
  key = nothing();
  switch (final) {
    case 'A':
      key = view(ViewKey::up);
      break;
    case 'B':
      key = view(ViewKey::down);
      break;
    case 'C':
      key = view(ViewKey::right);
      break;
    case 'D':
      key = view(ViewKey::left);
      break;
    case 'H':
      key = view(ViewKey::home);
      break;
    case 'F':
      key = view(ViewKey::end);
      break;
    case 'a':
    case 'b':
    case 'c':
    case 'd': {
      static const ViewKey kArrows[] = {ViewKey::up, ViewKey::down, ViewKey::right, ViewKey::left};
      if (plain) key = view(kArrows[final - 'a']);
      break;
    }
    case '~':
    case '^':
    case '$':
    case '@':
      if (!numbers_alone(d)) break;
      switch (first_parameter(d)) {
        case 1:
        case 7:
          key = view(ViewKey::home);
          break;
        case 4:
        case 8:
          key = view(ViewKey::end);
          break;
        case 5:
          key = view(ViewKey::page_up);
          break;
        case 6:
          key = view(ViewKey::page_down);
          break;
        case 200:
          if (final == '~' && d.count == 5) return Ending::paste_start;  // ESC [ 200 ~ exactly
          break;
        case 201:
          if (final == '~' && d.count == 5) return Ending::report;  // a paste that never began
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return Ending::key;
}

// ESC O final: the keypad in application mode, the arrows, Home and End in application cursor
// mode, rxvt's Ctrl with an arrow (ESC O a to d). With parameters (ESC O 2 P, a modified key)
// only the view keys keep their meaning.
Key ss3_key(const KeyDecoder& d, unsigned char final) {
  bool plain = d.count == 2;
  if (plain && final == 'M') return character('\r');
  if (plain && final == 'X') return character('=');
  if (plain && final >= 'j' && final <= 'y') {
    return character(static_cast<unsigned char>(kKeypadChars[final - 'j']));
  }
  if (final == 'A' || final == 'B' || final == 'C' || final == 'D' || final == 'H' ||
      final == 'F' || (plain && final >= 'a' && final <= 'd')) {
    Key key;
    csi_end(d, final, key);
    return key;
  }
  return nothing();
}

void reset(KeyDecoder& d) {
  d.pending = false;
  d.alt = false;
  d.count = 0;
  d.utf8_rest = 0;
  d.report_rest = 0;
  d.string = 0;
  d.string_esc = false;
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

// A byte inside a paste: a pasted character, or a part of the end mark. Bytes that began the
// mark and turned out not to be it are dropped (an escape sequence inside a paste is no text).
bool paste_byte(KeyDecoder& d, unsigned char byte, Key& key) {
  if (byte == static_cast<unsigned char>(kPasteEnd[d.paste_end])) {
    if (++d.paste_end == kPasteEndSize) {
      d.in_paste = false;
      d.paste_end = 0;
    }
    return false;
  }
  if (d.paste_end > 0) {
    d.paste_end = 0;
    return paste_byte(d, byte, key);
  }
  key = character(byte, true);
  return true;
}

// A byte of a control string (OSC, DCS, APC, PM): read to its end, ST (ESC \) or BEL, and
// given no key. CAN and SUB cancel it; another control byte, which no string holds, ends it and
// is taken anew, as is an ESC that does not end it.
bool string_byte(KeyDecoder& d, unsigned char byte, Key& key) {
  if (d.string_esc) {
    reset(d);
    if (byte == '\\') return false;
    d.pending = true;  // the ESC before this byte begins a sequence of its own
    return decode_key_byte(d, byte, key);
  }
  if (byte == kEsc) {
    d.string_esc = true;
    return false;
  }
  if (byte == '\a' || byte == 0x18 || byte == 0x1A) {
    reset(d);
    return false;
  }
  if (byte < 0x20) {
    reset(d);
    return decode_key_byte(d, byte, key);
  }
  ++d.count;  // what the string says is not kept
  return false;
}

// The first byte after the ESC (or after two).
bool after_esc(KeyDecoder& d, unsigned char byte, Key& key) {
  if (byte == kEsc) {
    if (!d.alt) {  // ESC ESC: Alt with a key that sends a sequence, or two Esc keys
      d.alt = true;
      return false;
    }
    key = character(kEsc);  // a third ESC: the first was a lone Esc
    return true;
  }
  if (d.alt && byte != '[' && byte != 'O') {
    // The first ESC was a lone Esc; the second with this byte is Alt with a key (nothing) or
    // the start of what the byte begins.
    d.alt = false;
    Key ignored;
    after_esc(d, byte, ignored);
    key = character(kEsc);
    return true;
  }
  keep(d, byte);
  if (byte == '[' || byte == 'O') return false;
  if (byte == ']' || byte == 'P' || byte == '_' || byte == '^') {
    d.string = byte;
    return false;
  }
  // Alt with a key: ESC and one character, a UTF-8 character whole.
  d.utf8_rest = continuation_bytes(byte);
  if (d.utf8_rest > 0) return false;
  reset(d);
  key = nothing();
  return true;
}

}  // namespace

KeyWait decode_key_wait(const KeyDecoder& d) {
  if (d.pending) return KeyWait::escape;
  if (d.in_paste) return KeyWait::paste;
  return KeyWait::none;
}

bool decode_key_byte(KeyDecoder& d, unsigned char byte, Key& key) {
  if (d.in_paste) return paste_byte(d, byte, key);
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
  if (d.string != 0) return string_byte(d, byte, key);
  if (d.report_rest > 0) {  // a mouse report's bytes, whatever they are
    if (--d.report_rest == 0) reset(d);
    return false;
  }
  if (d.count == 0) return after_esc(d, byte, key);
  unsigned char introducer = d.kept[0];
  bool final = false;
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
  } else if (introducer == '[' && d.count == 1 && byte == 'M') {
    keep(d, byte);  // ESC [ M: a mouse report in its first form, three bytes to come
    d.report_rest = 3;
    return false;
  } else if (byte == '$' && introducer == '[' && !has_private_marker(d)) {
    final = true;  // rxvt's Shift forms end in '$', which is otherwise an intermediate
  } else if (byte >= 0x20 && byte <= 0x3F) {  // parameters, intermediates
    keep(d, byte);
    return false;
  } else if (byte >= 0x40 && byte <= 0x7E) {
    final = true;
  }
  if (final) {
    keep(d, byte);
    if (introducer == 'O') {
      key = ss3_key(d, byte);
      reset(d);
      return true;
    }
    Ending ending = csi_end(d, byte, key);
    reset(d);
    if (ending == Ending::key) return true;
    if (ending == Ending::paste_start) {
      d.in_paste = true;
      d.paste_end = 0;
    }
    return false;
  }
  // A byte that no sequence holds ends the one under way, which gives nothing, and is taken anew.
  reset(d);
  return decode_key_byte(d, byte, key);
}

bool decode_key_timeout(KeyDecoder& d, Key& key) {
  d.after_cr = false;
  if (d.pending) {
    if (d.count == 0) {  // one ESC or two
      key = character(kEsc);
      if (d.alt) {
        d.alt = false;
      } else {
        reset(d);
      }
      return true;
    }
    bool a_key = d.string == 0 && d.report_rest == 0;
    reset(d);
    key = nothing();
    return a_key;
  }
  if (d.in_paste) {
    d.in_paste = false;
    d.paste_end = 0;
  }
  return false;
}

void decode_key_pause(KeyDecoder& d) {
  d.after_cr = false;
}

int escape_wait_ms(const char* escdelay) {
  if (escdelay == nullptr || *escdelay == '\0') return kEscapeWaitMs;
  long value = 0;
  for (const char* p = escdelay; *p; ++p) {
    if (*p < '0' || *p > '9') return kEscapeWaitMs;
    value = value * 10 + (*p - '0');
    if (value > kEscapeWaitMaxMs) value = kEscapeWaitMaxMs + 1;  // no overflow, however long
  }
  return value > kEscapeWaitMaxMs ? kEscapeWaitMaxMs : static_cast<int>(value);
}
