/*
 * Copies well-formed sequences unchanged and replaces the rest, moving forward at least one byte
 * per round, so it ends on any input.
 */
#include "config/utf8_lossy.h"

#include <cstddef>
#include <cstdint>

namespace kestavo::config {

std::string utf8Lossy(std::string_view bytes) {
  static constexpr char kReplacement[] = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const auto b0 = static_cast<std::uint8_t>(bytes[i]);
    if (b0 < 0x80) {
      out.push_back(static_cast<char>(b0));
      ++i;
      continue;
    }
    std::size_t length = 0;
    std::uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      length = 3;
      // These narrower ranges reject overlong forms (E0, F0) and values above U+10FFFF (F4).
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      length = 4;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    }
    // Stray continuation bytes, C0, C1 and F5 upward can't start a sequence.
    if (length == 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    std::size_t j = 1;
    for (; j < length && i + j < n; ++j) {
      const auto b = static_cast<std::uint8_t>(bytes[i + j]);
      const std::uint8_t min = j == 1 ? lo : 0x80;
      const std::uint8_t max = j == 1 ? hi : 0xBF;
      if (b < min || b > max) break;
    }
    if (j == length) {
      out.append(bytes.substr(i, length));
    } else {
      out += kReplacement;
    }
    // Skips only the bytes accepted so far: E2 82 41 stops at j = 2, gives one U+FFFD, and 41 is
    // then read as 'A'.
    i += j;
  }
  return out;
}

}  // namespace kestavo::config
