// SPDX-License-Identifier: MIT
// A small JSON reader for the tests of discset's --json output.
#include "json_value.h"

namespace {

// A recursive-descent reader with pos as its one cursor, shared by all the methods. It only refers
// to the text, which must outlive it. Errors leave through fail, which throws, so no method
// returns an error state.
struct Reader {
  const std::string& text;
  std::size_t pos = 0;

  [[noreturn]] void fail(const std::string& why) const {
    throw std::runtime_error("JSON: " + why + " at " + std::to_string(pos));
  }
  void blanks() {
    while (pos < text.size() &&
           (text[pos] == ' ' || text[pos] == '\n' || text[pos] == '\t' || text[pos] == '\r')) {
      ++pos;
    }
  }
  // Skips blanks and looks at the next character without consuming it; callers move pos on
  // themselves.
  char next() {
    blanks();
    if (pos >= text.size()) fail("unexpected end");
    return text[pos];
  }
  void expect(char c) {
    if (next() != c) fail(std::string("expected ") + c);
    ++pos;
  }
  // Leaves pos where it was on a mismatch, so that value can try one word after another.
  bool word(const char* w) {
    std::string s = w;
    if (text.compare(pos, s.size(), s) != 0) return false;
    pos += s.size();
    return true;
  }

  std::string string_value() {
    expect('"');
    std::string out;
    while (true) {
      // Within the quotes the text is read directly and not through next, which would drop blanks
      // that belong to the string.
      if (pos >= text.size()) fail("unended string");
      char c = text[pos++];
      if (c == '"') return out;
      // The cast keeps bytes from 128 up from being negative and so taken for control bytes.
      if (static_cast<unsigned char>(c) < 32) fail("raw control byte in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos >= text.size()) fail("unended escape");
      char e = text[pos++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          if (pos + 4 > text.size()) fail("short \\u");
          unsigned code = static_cast<unsigned>(std::stoul(text.substr(pos, 4), nullptr, 16));
          pos += 4;
          if (code > 255) fail("code point above 255");
          out += static_cast<char>(code);
          break;
        }
        default:
          fail("unknown escape");
      }
    }
  }

  Json value() {
    Json v;
    char c = next();
    if (c == '{') {
      v.kind = Json::object;
      ++pos;
      // The empty object is handled before the loop, which demands a key on each turn; a comma
      // right before the closing brace therefore fails.
      if (next() == '}') {
        ++pos;
        return v;
      }
      while (true) {
        std::string key = string_value();
        expect(':');
        // Nested values come from recursion. When a key occurs twice, the later value replaces the
        // earlier one.
        v.members[key] = value();
        if (next() == ',') {
          ++pos;
          continue;
        }
        expect('}');
        return v;
      }
    }
    if (c == '[') {
      v.kind = Json::array;
      ++pos;
      if (next() == ']') {
        ++pos;
        return v;
      }
      while (true) {
        v.items.push_back(value());
        if (next() == ',') {
          ++pos;
          continue;
        }
        expect(']');
        return v;
      }
    }
    if (c == '"') {
      v.kind = Json::string;
      v.s = string_value();
      return v;
    }
    if (word("true") || word("false")) {
      v.kind = Json::boolean;
      // pos is already past the word, so its last two letters tell which it was: "ue" for true,
      // "se" for false.
      v.b = text[pos - 1] == 'e' && text[pos - 2] == 'u';
      return v;
    }
    // A new Json already has the kind null, so nothing needs to be set.
    if (word("null")) return v;
    std::size_t start = pos;
    // Only whole numbers are read. Of 1.5 the 1 is taken and the point left over, which then fails
    // in the caller as no comma, bracket or end of text.
    if (pos < text.size() && text[pos] == '-') ++pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    if (pos == start) fail("unexpected character");
    v.kind = Json::number;
    v.n = std::stoll(text.substr(start, pos - start));
    return v;
  }
};

}  // namespace

const Json& Json::operator[](const std::string& key) const {
  auto it = members.find(key);
  if (kind != object || it == members.end()) throw std::runtime_error("JSON: no member " + key);
  return it->second;
}

const Json& Json::operator[](std::size_t i) const {
  if (kind != array || i >= items.size()) throw std::runtime_error("JSON: no item");
  return items[i];
}

Json parse_json(const std::string& text) {
  Reader reader{text};
  Json v = reader.value();
  // Blanks may follow the document; anything else after it is an error.
  reader.blanks();
  if (reader.pos != text.size()) reader.fail("text after the document");
  return v;
}
