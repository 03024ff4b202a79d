// Serving of the embedded front end: request URL -> response.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestavo::config {

class EmbeddedAssetTable;

struct AssetResponse {
  int status = 200;
  std::string contentType;
  // Every header, Content-Type and Access-Control-Allow-Origin included.
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::uint8_t> body;
};

// Every response carries `policy` (when not empty) as its Content-Security-Policy.
AssetResponse resolveAsset(std::string_view url, const EmbeddedAssetTable& table,
                           std::string_view pageOrigin, std::string_view policy = {});

// The steps of resolveAsset, exposed for tests.
// URL -> requested path: query and fragment cut, origin removed, one trailing
// "/" dropped, percent-decoded (invalid UTF-8 -> U+FFFD), "" -> "index.html",
// one leading "/" dropped.
std::string requestPath(std::string_view url, std::string_view pageOrigin);
// Path -> table key: "/" and "\\" separate segments; empty and "." segments go,
// ".." stays.
std::string assetKey(std::string_view path);
// Content type of the bytes served for the requested path.
std::string contentTypeFor(std::string_view path, const std::vector<std::uint8_t>& bytes);

}  // namespace kestavo::config
