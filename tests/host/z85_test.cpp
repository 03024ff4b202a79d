#include "core/z85.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace kestavo {
namespace {

TEST(Z85, EncodesTheReferenceVector) {
  const std::array<std::uint8_t, 8> data{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(z85Encode(data), "HelloWorld");
  const std::array<std::uint8_t, 4> extremes{0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(z85Encode(extremes), "%nSc0");
  EXPECT_FALSE(z85Encode(std::span<const std::uint8_t>(data.data(), 7)));
}

TEST(Z85, BridgeKeysAreTwentyAlphabetCharactersAndDiffer) {
  static constexpr char kAlphabet[] =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
  const std::string a = makeBridgeKey();
  const std::string b = makeBridgeKey();
  EXPECT_EQ(a.size(), 20u);
  EXPECT_EQ(b.size(), 20u);
  EXPECT_NE(a, b);
  for (char c : a + b) EXPECT_NE(std::strchr(kAlphabet, c), nullptr) << c;
}

}  // namespace
}  // namespace kestavo
