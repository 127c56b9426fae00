// SPDX-License-Identifier: MIT
// Fuzz target: the decoder of a terminal's bytes (console/terminal_keys.h), fed arbitrary bytes
// in chunks with the waits passing between them, against the rules that hold whatever comes.
//
// Input: chunks to the end, each a header byte and its bytes: bits 0 to 4 the chunk's length
// (0 to 31), bit 5 set: the escape wait passes after it, bit 6 set: the paste wait passes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/terminal_keys.h"
#include "fuzz_support.h"

namespace {

constexpr unsigned char kEsc = 27;
const std::string kPasteStart = "\033[200~";

struct Rules {
  KeyDecoder decoder;
  std::string fed;               // every byte so far
  std::size_t keys = 0;          // keys given so far
  std::size_t escapes = 0;       // ESC bytes so far
  std::size_t escape_keys = 0;   // keys that only an ESC begins: Esc itself, sequences
  bool paste_begun = false;      // the paste start mark has come
  bool idle_after_byte = false;  // the decoder was idle before the last byte

  void check_key(const Key& key, bool timed_out) {
    ++keys;
    FUZZ_CHECK(keys <= fed.size(), "more keys than bytes: " + shown(fed));
    if (key.kind != KeyKind::character || (key.char_code == kEsc && !key.pasted)) {
      // Each ESC begins at most one of them (ESC ESC ESC can be three Esc keys).
      ++escape_keys;
      FUZZ_CHECK(escape_keys <= escapes, "more Esc keys and sequences than ESCs: " + shown(fed));
    } else if (key.pasted) {
      FUZZ_CHECK(paste_begun, "a pasted character without a paste: " + shown(fed));
    } else if (!timed_out && idle_after_byte) {
      // A byte given to an idle decoder is itself (a line feed: Enter), unless it is an ESC.
      unsigned char byte = static_cast<unsigned char>(fed.back());
      unsigned char want = byte == '\n' ? '\r' : byte;
      FUZZ_CHECK(key.char_code == want, "an idle byte gave another character: " + shown(fed));
    }
  }

  void feed(unsigned char byte) {
    idle_after_byte = decode_key_wait(decoder) == KeyWait::none;
    fed += static_cast<char>(byte);
    if (byte == kEsc) ++escapes;
    if (fed.size() >= kPasteStart.size() &&
        fed.compare(fed.size() - kPasteStart.size(), kPasteStart.size(), kPasteStart) == 0) {
      paste_begun = true;
    }
    Key key;
    if (decode_key_byte(decoder, byte, key)) {
      FUZZ_CHECK(!(idle_after_byte && byte == kEsc), "an idle ESC gave a key at once");
      check_key(key, false);
    }
  }

  // The wait passes: what is under way ends, at most two keys (two ESCs) come of it.
  void wait_passes(KeyWait which) {
    Key key;
    for (int round = 0; round < 3 && decode_key_wait(decoder) == which; ++round) {
      if (decode_key_timeout(decoder, key)) check_key(key, true);
    }
    FUZZ_CHECK(decode_key_wait(decoder) != which, "the wait never ended: " + shown(fed));
    decode_key_pause(decoder);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteReader in(data, size);
  Rules rules;
  while (!in.empty()) {
    std::uint8_t header = in.byte();
    for (char c : in.take(header & 31)) rules.feed(static_cast<unsigned char>(c));
    if (header & 32) rules.wait_passes(KeyWait::escape);
    if (header & 64) rules.wait_passes(KeyWait::paste);
  }
  // Every wait passing, nothing stays under way.
  rules.wait_passes(KeyWait::escape);
  rules.wait_passes(KeyWait::paste);
  rules.wait_passes(KeyWait::escape);
  FUZZ_CHECK(decode_key_wait(rules.decoder) == KeyWait::none,
             "something stays under way after every wait: " + shown(rules.fed));
  return 0;
}
