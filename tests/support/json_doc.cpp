// SPDX-License-Identifier: MIT
// discset's --json documents read strictly.
#include "support/json_doc.h"

#include <set>
#include <stdexcept>
#include <vector>

Json parse_json(const std::string& text) {
  // The reader takes the last of two equal keys; the keys of each open object are kept to refuse
  // the second.
  std::vector<std::set<std::string>> keys;
  Json::parser_callback_t each = [&keys](int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) keys.emplace_back();
    if (event == Json::parse_event_t::object_end) keys.pop_back();
    if (event == Json::parse_event_t::key &&
        !keys.back().insert(parsed.get<std::string>()).second) {
      throw std::runtime_error("JSON: the key " + parsed.dump() + " twice in one object");
    }
    return true;
  };
  try {
    return Json::parse(text, each);
  } catch (const Json::exception& e) {
    throw std::runtime_error(std::string("JSON: ") + e.what());
  }
}

std::string bytes_of(const Json& value) {
  if (!value.is_string()) throw std::runtime_error("JSON: not a string: " + value.dump());
  const std::string& utf8 = value.get_ref<const std::string&>();
  std::string bytes;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
      // U+0080 to U+00FF: two bytes, 110000xx 10xxxxxx.
      bytes +=
          static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    } else {
      throw std::runtime_error("JSON: a code point above 255 in " + value.dump());
    }
  }
  return bytes;
}
