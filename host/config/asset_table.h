// The front end's files, each Brotli-compressed on its own, under path keys
// ("/index.html", "/assets/…"). Lookup is by exact key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kestavo::config {

class EmbeddedAssetTable {
 public:
  struct Entry {
    std::string_view key;
    std::span<const std::uint8_t> compressed;  // not owned; must outlive the table
  };

  EmbeddedAssetTable() = default;
  EmbeddedAssetTable(std::initializer_list<Entry> entries);

  void add(std::string_view key, std::span<const std::uint8_t> compressed);

  // Decompressed bytes; nothing when the key is absent or its value does not
  // decompress.
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const;

  bool containsKey(std::string_view key) const;
  std::size_t size() const { return entries_.size(); }
  std::vector<std::string> keys() const;  // sorted

  // "'sha256-<base64>'" of the text of each inline style element of the stored
  // pages, for the content security policy.
  const std::vector<std::string>& inlineStyleHashes() const { return inlineStyleHashes_; }
  void setInlineStyleHashes(std::vector<std::string> hashes) {
    inlineStyleHashes_ = std::move(hashes);
  }

 private:
  std::unordered_map<std::string, std::span<const std::uint8_t>> entries_;
  std::vector<std::string> inlineStyleHashes_;
};

// Brotli decompression with a 4096-byte working buffer; nothing on any error or
// on truncated input.
std::optional<std::vector<std::uint8_t>> brotliDecompress(std::span<const std::uint8_t> in);

}  // namespace kestavo::config
