// SPDX-License-Identifier: MIT
// The terminal's key bytes told apart: characters, view keys, sequences that give nothing,
// reports that give no key, pastes, and the waits between bytes.
#include "console/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the bytes give, in order, one word a key: the character's code ("p" before it when
// pasted), the view key's name or "-" for nothing. Between two chunks the escape wait passes
// with no byte; with pause, every wait passes after the last one.
std::vector<std::string> keys_of(const std::vector<std::string>& chunks, bool pause) {
  static const char* const kViews[] = {"up",      "down",      "left", "right",
                                       "page up", "page down", "home", "end"};
  std::vector<std::string> words;
  KeyDecoder decoder;
  auto add = [&](const Key& key) {
    if (key.kind == KeyKind::character) {
      words.push_back((key.pasted ? "p" : "") + std::to_string(key.char_code));
    }
    if (key.kind == KeyKind::view) words.push_back(kViews[static_cast<int>(key.view)]);
    if (key.kind == KeyKind::nothing) words.push_back("-");
  };
  Key key;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    if (i > 0) {
      while (decode_key_wait(decoder) == KeyWait::escape && decode_key_timeout(decoder, key)) {
        add(key);
      }
      decode_key_pause(decoder);
    }
    for (char c : chunks[i]) {
      if (decode_key_byte(decoder, static_cast<unsigned char>(c), key)) add(key);
    }
  }
  while (pause && decode_key_wait(decoder) != KeyWait::none) {
    if (decode_key_timeout(decoder, key)) add(key);
  }
  return words;
}

std::vector<std::string> keys_of(const std::string& bytes, bool pause = false) {
  return keys_of(std::vector<std::string>{bytes}, pause);
}

struct Case {
  const char* what;
  std::string bytes;
  std::vector<std::string> keys;
};

TEST(TerminalKeys, EachFormGivesItsKey) {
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
      {"rxvt's Shift and Ctrl with arrows and Page",
       "\033[a\033[b\033[c\033[d\033Oa\033Ob\033Oc\033Od",
       {"up", "down", "right", "left", "up", "down", "right", "left"}},
      {"rxvt's Ctrl, Shift and Ctrl+Shift with Page, Home and End",
       "\033[5^\033[6^\033[5$\033[6$\033[7$\033[8^\033[6@",
       {"page up", "page down", "page up", "page down", "home", "end", "page down"}},
      {"rxvt's Alt with a key that sends a sequence",
       "\033\033[B\033\033OA\033\033[5~",
       {"down", "up", "page up"}},
      {"keys that give nothing, whole",
       "\033[57;5u\033[25~\033[1;2P\033O2P\033OP\033[3~\033[[A\033[2$\033[Z\033[2^x",
       {"-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "120"}},
      {"Alt with a key, a UTF-8 character whole",
       "\0331\033\xc3\xa9x\033\rz",
       {"-", "-", "120", "-", "122"}},
      {"a lone Esc before Alt with a key", "\033\033x\033\033\033[A", {"27", "27", "up"}},
      {"long parameters are read to their end",
       "\033[" + std::string(40, '9') + "~q",
       {"-", "113"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(keys_of(c.bytes), c.keys);
  }
}

// What a terminal sends that is no key is read whole and gives no key at all: "x" after each
// shows that the next byte is a key again.
TEST(TerminalKeys, ReportsAndRepliesGiveNoKey) {
  const Case cases[] = {
      {"a mouse report in its first form, any bytes",
       "\033[M !1x\033[M\xff\x80\x0dx",
       {"120", "120"}},
      {"SGR and urxvt mouse reports, motion too",
       "\033[<0;17;9M\033[<35;20;4m\033[32;17;9Mx",
       {"120"}},
      {"focus in and out", "\033[I\033[Ox", {"120"}},
      {"replies: attributes, a mode, a window report",
       "\033[?1;2c\033[>41;354;0c\033[?2004;2$y\033[8;25;80tx",
       {"120"}},
      {"OSC ended by BEL and by ST",
       "\033]11;rgb:0000/0000/0000\a\033]2;t\xc3\xa9tle\033\\x",
       {"120"}},
      {"DCS, APC and PM strings", "\033P1$r0m\033\\\033_Gi=1;OK\033\\\033^private\033\\x", {"120"}},
      {"a string cut by a control byte, which is a key", "\033]2;abc\r", {"13"}},
      {"a string cancelled by CAN", "\033Pabc\x18x", {"120"}},
      {"an ESC that is no string's end begins a sequence", "\033]2;abc\033[A", {"up"}},
      {"a stray end of a paste", "\033[201~x", {"120"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(keys_of(c.bytes), c.keys);
  }
}

// Inside a bracketed paste every byte is a pasted character, Enter and control bytes too; what
// follows the end mark is typed again.
TEST(TerminalKeys, APasteIsPastedCharacters) {
  const Case cases[] = {
      {"text, then a typed key", "\033[200~ab\033[201~c", {"p97", "p98", "99"}},
      {"CR, LF and Ctrl+C inside",
       "\033[200~1\r\n\x03\033[201~\r",
       {"p49", "p13", "p10", "p3", "13"}},
      {"a sequence inside is no text", "\033[200~a\033[Bb\033\033[201~", {"p97", "p66", "p98"}},
      {"an empty paste", "\033[200~\033[201~2", {"50"}},
      {"no mark with more to it", "\033[200#~a\033[200;1~b\033[5#~", {"-", "97", "-", "98", "-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(keys_of(c.bytes), c.keys);
  }
}

// An ESC is a lone Esc only when nothing follows within the wait; a byte that no sequence can
// hold ends the one begun and counts for itself. A line feed is the end of an Enter only when
// it comes with it.
TEST(TerminalKeys, WaitsBetweenBytes) {
  struct Timed {
    const char* what;
    std::vector<std::string> chunks;  // the escape wait passes between two
    bool pause;                       // and every wait after the last
    std::vector<std::string> keys;
  };
  const Timed cases[] = {
      {"a lone Esc after the delay", {"\033"}, true, {"27"}},
      {"no key before the delay", {"\033"}, false, {}},
      {"two Esc keys", {"\033\033"}, true, {"27", "27"}},
      {"a sequence cut off by the delay", {"\033[1;"}, true, {"-"}},
      {"an introducer alone", {"\033O"}, true, {"-"}},
      {"a sequence ended by a control byte", {"\033[1\r"}, false, {"13"}},
      {"a sequence ended by an Esc", {"\033[\033[B"}, false, {"down"}},
      {"an arrow's bytes with the wait between", {"\033", "[", "A"}, false, {"27", "91", "65"}},
      {"a string cut off by the delay", {"\033]2;ab", "x"}, false, {"120"}},
      {"a mouse report cut off by the delay", {"\033[M !", "x"}, false, {"120"}},
      {"CR and LF together", {"\r\n"}, false, {"13"}},
      {"CR, then LF after the wait", {"\r", "\n"}, false, {"13", "13"}},
      {"LF, then LF", {"\n", "\n"}, false, {"13", "13"}},
      {"a paste whose end never comes", {"\033[200~a\r"}, true, {"p97", "p13"}},
  };
  for (const Timed& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(keys_of(c.chunks, c.pause), c.keys);
  }
  // After a paste that timed out, keys are typed again.
  KeyDecoder decoder;
  Key key;
  for (char c : std::string("\033[200~a"))
    decode_key_byte(decoder, static_cast<unsigned char>(c), key);
  EXPECT_EQ(decode_key_wait(decoder), KeyWait::paste);
  EXPECT_FALSE(decode_key_timeout(decoder, key));
  ASSERT_TRUE(decode_key_byte(decoder, '\r', key));
  EXPECT_FALSE(key.pasted);
}

TEST(TerminalKeys, EscapeWaitFromTheEnvironment) {
  struct Setting {
    const char* value;
    int ms;
  };
  const Setting settings[] = {{nullptr, kEscapeWaitMs},
                              {"", kEscapeWaitMs},
                              {"25", 25},
                              {"0", 0},
                              {"250", 250},
                              {"-5", kEscapeWaitMs},
                              {"10ms", kEscapeWaitMs},
                              {" 25", kEscapeWaitMs},
                              {"99999999999999999999", kEscapeWaitMaxMs}};
  for (const Setting& s : settings) {
    SCOPED_TRACE(s.value ? s.value : "(unset)");
    EXPECT_EQ(escape_wait_ms(s.value), s.ms);
  }
}

}  // namespace
