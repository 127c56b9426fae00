// SPDX-License-Identifier: MIT
// The terminal's key bytes told apart: characters, view keys, and sequences that give nothing.
#include "console/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the bytes give, in order, one word a key: the character's code, the view key's name or
// "-" for nothing. With pause, the escape delay passes after the last byte.
std::vector<std::string> keys_of(const std::string& bytes, bool pause) {
  static const char* const kViews[] = {"up",      "down",      "left", "right",
                                       "page up", "page down", "home", "end"};
  std::vector<std::string> words;
  KeyDecoder decoder;
  auto add = [&](const Key& key) {
    if (key.kind == KeyKind::character) words.push_back(std::to_string(key.char_code));
    if (key.kind == KeyKind::view) words.push_back(kViews[static_cast<int>(key.view)]);
    if (key.kind == KeyKind::nothing) words.push_back("-");
  };
  Key key;
  for (char c : bytes) {
    if (decode_key_byte(decoder, static_cast<unsigned char>(c), key)) add(key);
  }
  if (pause && decode_key_timeout(decoder, key)) add(key);
  return words;
}

TEST(TerminalKeys, EachFormGivesItsKey) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"characters as typed", "a1\x7f\xc3\xa9", {"97", "49", "127", "195", "169"}},
      {"Enter as CR, LF, or CR and LF once", "\r\n\n\r\r", {"13", "13", "13", "13"}},
      {"keypad in application mode",
       "\033OM\033Oq\033Op\033Oy\033Oj\033Om\033On\033OX",
       {"13", "49", "48", "57", "42", "45", "46", "61"}},
      {"arrows in both cursor modes, modified too",
       "\033[A\033OB\033[1;5D\033[1;2C\033O5A",
       {"up", "down", "left", "right", "up"}},
      {"Page, Home and End in their forms",
       "\033[5~\033[6;3~\033[H\033[1~\033[7~\033OH\033[F\033[4~",
       {"page up", "page down", "home", "home", "home", "home", "end", "end"}},
      {"keys that give nothing, whole",
       "\033[57;5u\033[25~\033[1;2P\033O2P\033OP\033[3~\033[[A\033[2$\033[?1;2cx",
       {"-", "-", "-", "-", "-", "-", "-", "-", "-", "120"}},
      {"Alt with a key, a UTF-8 character whole",
       "\0331\033\xc3\xa9x\033\rz",
       {"-", "-", "120", "-", "122"}},
      {"long parameters are read to their end",
       "\033[" + std::string(40, '9') + "~q",
       {"-", "113"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(keys_of(c.bytes, false), c.keys);
  }
}

// An ESC is a lone Esc only when nothing follows within the delay; a byte that no sequence can
// hold ends the one begun and counts for itself.
TEST(TerminalKeys, ALoneEscAndCutSequences) {
  struct Case {
    const char* what;
    std::string bytes;
    bool pause;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"a lone Esc after the delay", "\033", true, {"27"}},
      {"no key before the delay", "\033", false, {}},
      {"two Esc keys", "\033\033", true, {"27", "27"}},
      {"a sequence cut off by the delay", "\033[1;", true, {"-"}},
      {"an introducer alone", "\033O", true, {"-"}},
      {"a sequence ended by a control byte", "\033[1\r", false, {"13"}},
      {"a sequence ended by an Esc", "\033[\033[B", false, {"down"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(keys_of(c.bytes, c.pause), c.keys);
  }
}

}  // namespace
