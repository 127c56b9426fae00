// SPDX-License-Identifier: MIT
// The bytes a terminal sends for its keys, told apart: characters, the keys that move the view,
// every other key's escape sequence, which is read whole and gives nothing, and what a terminal
// sends that is no key at all (mouse and focus reports, replies to queries, control strings, the
// marks around a paste), which is read whole and gives no key.
//
// The console leaves the terminal's keypad modes as it found them, so the same key may come in
// either form: an arrow as ESC [ A or ESC O A, the keypad's 1 as "1" or ESC O q, its Enter as CR
// or ESC O M. The keypad's characters give their characters in both forms. A sequence is read
// by its form, not looked up in the terminal database, so a key that the database does not know
// (a modified arrow, F13, a CSI-u key, Alt with a key, rxvt's forms) is the same under every TERM.
//
// A line feed is Enter, as on the stream console: some keypads send it for their Enter outside
// application mode (tmux does), and a terminal that sends carriage return and line feed for
// Enter gives one Enter. The two are one Enter only when they come together: a line feed that
// comes after the escape wait (decode_key_pause) is an Enter of its own.
//
// Between the marks of a bracketed paste (ESC [ 200 ~ and ESC [ 201 ~) every byte is a pasted
// character, Enter and Esc included, which the console takes as text and never as a key.
#pragma once

#include <cstddef>

enum class KeyKind {
  character,  // a typed or pasted byte: char_code, pasted
  view,       // an arrow, Page, Home or End key, with or without Shift, Ctrl or Alt: view
  nothing,    // a key that gives nothing (a whole escape sequence)
};

enum class ViewKey { up, down, left, right, page_up, page_down, home, end };

struct Key {
  KeyKind kind = KeyKind::nothing;
  unsigned char char_code = 0;
  ViewKey view = ViewKey::up;
  bool pasted = false;  // a character that came inside a bracketed paste
};

// The escape sequence under way: the bytes after its ESC, as far as they matter.
struct KeyDecoder {
  static constexpr std::size_t kKept = 16;  // longer parameters are read and let go
  bool pending = false;                     // an ESC has come and its sequence has not ended
  bool alt = false;  // an ESC came before the sequence's own ESC (rxvt's Alt with a key)
  unsigned char kept[kKept];
  std::size_t count = 0;  // bytes after the ESC, kept or not
  int utf8_rest = 0;      // continuation bytes of Alt with a UTF-8 character still to come
  int report_rest = 0;    // bytes of a mouse report (ESC [ M and three bytes) still to come
  unsigned char string = 0;   // the introducer of a control string under way (']', 'P', '_', '^')
  bool string_esc = false;    // the string's last byte was an ESC (its end, ESC \, under way)
  bool in_paste = false;      // between the marks of a bracketed paste
  std::size_t paste_end = 0;  // bytes of the paste's end mark that have come
  bool after_cr = false;      // the last byte was a carriage return
};

// How long a decoder waits for the next byte before what is under way ends (the terminal asks,
// to sleep no longer than that): no wait, the escape wait, or the paste wait.
enum class KeyWait { none, escape, paste };
KeyWait decode_key_wait(const KeyDecoder& decoder);

// The longest pause within a paste: a paste whose end mark never comes ends after it.
constexpr int kPasteWaitMs = 1000;

// Takes one byte; true, with key set, when it completes a key. A byte that cannot go on the
// sequence under way ends it (as nothing, or a lone Esc when it came right after the ESC) and
// starts anew.
bool decode_key_byte(KeyDecoder& decoder, unsigned char byte, Key& key);

// No further byte came within the wait (decode_key_wait): a lone ESC is the Esc key (27), two
// are two (one each call); the start of a longer sequence gives nothing, a control string, a
// report or a paste ends with no key. False when no key came of it.
bool decode_key_timeout(KeyDecoder& decoder, Key& key);

// The escape wait has passed since the last byte (which may still have been read at once): a
// line feed that comes next is an Enter of its own, not the end of the Enter before it.
void decode_key_pause(KeyDecoder& decoder);

// The escape wait in milliseconds for the value of ESCDELAY (the variable's own unit): decimal
// digits, up to kEscapeWaitMaxMs; the default kEscapeWaitMs when it is unset or no such number.
constexpr int kEscapeWaitMs = 100;
constexpr int kEscapeWaitMaxMs = 10000;
int escape_wait_ms(const char* escdelay);
