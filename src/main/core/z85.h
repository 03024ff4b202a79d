// Z85 (ZeroMQ RFC 32) and the per-run bridge key.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kestavo {

// Input length must be a multiple of 4; nothing otherwise.
std::optional<std::string> z85Encode(std::span<const std::uint8_t> data);

// 16 bytes from getrandom(2), Z85-encoded: 20 characters. Never stored.
std::string makeBridgeKey();

}  // namespace kestavo
