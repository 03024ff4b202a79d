/*
 * Encodes bytes as base-85 text, five characters for every four bytes, and makes the bridge key by
 * encoding 16 random bytes from the kernel.
 */
#include "core/z85.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace kestavo {
namespace {

constexpr char kAlphabet[] =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";

}  // namespace

std::optional<std::string> z85Encode(std::span<const std::uint8_t> data) {
  // The loop reads four bytes at a time, so a partial group would run past the end.
  if (data.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(data.size() / 4 * 5);
  for (std::size_t i = 0; i < data.size(); i += 4) {
    std::uint32_t value = (std::uint32_t{data[i]} << 24) | (std::uint32_t{data[i + 1]} << 16) |
                          (std::uint32_t{data[i + 2]} << 8) | std::uint32_t{data[i + 3]};
    char block[5];
    // Remainders come lowest digit first, so the block fills from its end: bytes 0, 0, 0, 86 give
    // "00011".
    for (int j = 4; j >= 0; --j) {
      block[j] = kAlphabet[value % 85];
      value /= 85;
    }
    out.append(block, 5);
  }
  return out;
}

std::string makeBridgeKey() {
  std::array<std::uint8_t, 16> bytes{};
  std::size_t filled = 0;
  // A call may return fewer bytes than asked or be interrupted; the loop resumes after those
  // already filled.
  while (filled < bytes.size()) {
    ssize_t n = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      // No key, no bridge: a predictable key would let any page drive it.
      throw std::runtime_error(std::string("getrandom failed: ") + std::strerror(errno));
    }
    filled += static_cast<std::size_t>(n);
  }
  // Dereferencing is valid only while the array size stays a multiple of 4.
  return *z85Encode(bytes);
}

}  // namespace kestavo
