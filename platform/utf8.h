#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

// Counting and cutting UTF-8 text by characters, never inside one: the text fields' caret and maximum
// length count characters, while the text is kept as bytes.
namespace platform::utf8 {

inline bool continuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

inline std::size_t characterCount(std::string_view s) {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return !continuationByte(c); }));
}

// Byte offset of character `index` of the text (its size past the last).
inline std::size_t byteOfCharacter(std::string_view s, std::size_t index) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (!continuationByte(s[i]) && seen++ == index) return i;
  }
  return s.size();
}

}  // namespace platform::utf8
