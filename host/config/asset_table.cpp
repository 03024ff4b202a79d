/*
 * Keeps compressed files in a hash map and unpacks one each time it is asked for. The map owns its
 * keys but only points at the compressed bytes, and get() hands the caller a fresh vector, so no
 * decompressed copy is kept here.
 */
#include "config/asset_table.h"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace kestavo::config {

EmbeddedAssetTable::EmbeddedAssetTable(std::initializer_list<Entry> entries) {
  for (const auto& e : entries) add(e.key, e.compressed);
}

void EmbeddedAssetTable::add(std::string_view key, std::span<const std::uint8_t> compressed) {
  // A repeated key replaces the earlier value.
  entries_.insert_or_assign(std::string(key), compressed);
}

bool EmbeddedAssetTable::containsKey(std::string_view key) const {
  // Says only that the key is stored; get() may still return nothing for it.
  return entries_.find(std::string(key)) != entries_.end();
}

std::vector<std::string> EmbeddedAssetTable::keys() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& [key, value] : entries_) out.push_back(key);
  // The map has no order of its own, so the sort makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<std::vector<std::uint8_t>> EmbeddedAssetTable::get(std::string_view key) const {
  auto it = entries_.find(std::string(key));
  if (it == entries_.end()) return std::nullopt;
  return brotliDecompress(it->second);
}

std::optional<std::vector<std::uint8_t>> brotliDecompress(std::span<const std::uint8_t> in) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!state) return std::nullopt;

  std::vector<std::uint8_t> out;
  out.reserve(in.size());
  std::uint8_t buffer[4096];
  const std::uint8_t* next_in = in.data();
  std::size_t avail_in = in.size();
  // The decoder advances next_in and avail_in across rounds, while the output buffer starts afresh
  // in each: 10000 bytes arrive as 4096, 4096 and 1808.
  for (;;) {
    std::uint8_t* next_out = buffer;
    std::size_t avail_out = sizeof buffer;
    BrotliDecoderResult r = BrotliDecoderDecompressStream(state.get(), &avail_in, &next_in,
                                                          &avail_out, &next_out, nullptr);
    out.insert(out.end(), buffer, next_out);
    switch (r) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Trailing bytes after the stream mean the value is not one stream.
        if (avail_in != 0) return std::nullopt;
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        continue;
      // All input was supplied at the start, so a request for more can't be met. Empty input ends
      // here too.
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // truncated
      case BROTLI_DECODER_RESULT_ERROR:
      default:
        return std::nullopt;
    }
  }
}

}  // namespace kestavo::config
