/*
 * Turns a request URL into a complete response from the embedded table. resolveAsset drives it:
 * requestPath reduces the URL to a decoded path, assetKey turns candidates made from that path
 * into table keys, and the first one that yields bytes is served. HTML is then made valid UTF-8,
 * and contentTypeFor picks the type from leading signatures or, failing those, the extension. No
 * state is kept between requests.
 */
#include "config/asset_resolver.h"

#include <array>
#include <cstring>
#include <optional>

#include "config/asset_table.h"
#include "config/utf8_lossy.h"

namespace kestavo::config {
namespace {

constexpr const char* kNoIndexError = "asset not found: index.html (the table has no /index.html)";

// -1 marks a non-digit, so percentDecode can test both digits before it consumes either.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%" not followed by two hex digits stays as it is.
std::string percentDecode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Two characters must follow the sign: in "%41" i + 2 is 2, below the size 3, and 4 * 16 + 1
    // gives 65, 'A'. A "%4" at the end is copied through.
    if (s[i] == '%' && i + 2 < s.size()) {
      int hi = hexValue(s[i + 1]);
      int lo = hexValue(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool startsWith(std::span<const std::uint8_t> b, std::size_t offset, std::string_view sig) {
  // Checked first so that memcmp never reads past short or empty input.
  if (b.size() < offset + sig.size()) return false;
  return std::memcmp(b.data() + offset, sig.data(), sig.size()) == 0;
}

// Leading signatures of common binary formats. Never answers text/plain.
std::optional<std::string> sniff(std::span<const std::uint8_t> b) {
  using namespace std::string_view_literals;
  if (startsWith(b, 0, "\x89PNG\r\n\x1A\n"sv)) return "image/png";
  if (startsWith(b, 0, "GIF87a"sv) || startsWith(b, 0, "GIF89a"sv)) return "image/gif";
  if (startsWith(b, 0, "\xFF\xD8\xFF"sv)) return "image/jpeg";
  // RIFF is a shared container: bytes 4 to 7 hold a size, and the form name at offset 8 tells the
  // formats apart.
  if (startsWith(b, 0, "RIFF"sv) && startsWith(b, 8, "WEBP"sv)) return "image/webp";
  if (startsWith(b, 0, "RIFF"sv) && startsWith(b, 8, "WAVE"sv)) return "audio/x-wav";
  if (startsWith(b, 0, "\x00\x01\x00\x00"sv) || startsWith(b, 0, "OTTO"sv) ||
      startsWith(b, 0, "true"sv)) {
    return "application/font-sfnt";
  }
  if (startsWith(b, 0, "wOFF"sv)) return "font/woff";
  if (startsWith(b, 0, "wOF2"sv)) return "font/woff2";
  // Split in two because in one piece the 'a' would be read as a further digit of the hex escape.
  if (startsWith(b, 0,
                 "\x00"
                 "asm"sv))
    return "application/wasm";
  if (startsWith(b, 0, "%PDF"sv)) return "application/pdf";
  if (startsWith(b, 0, "PK\x03\x04"sv)) return "application/zip";
  if (startsWith(b, 0, "\x1F\x8B"sv)) return "application/gzip";
  if (startsWith(b, 0, "ID3"sv)) return "audio/mpeg";
  if (startsWith(b, 0, "OggS"sv)) return "audio/ogg";
  if (startsWith(b, 4, "ftyp"sv)) return "video/mp4";
  if (startsWith(b, 0, "\x1A\x45\xDF\xA3"sv)) return "video/webm";
  return std::nullopt;
}

std::string typeByExtension(std::string_view path) {
  auto dot = path.rfind('.');
  // Without a dot the whole path is looked up: "css" gives text/css, while "about" matches nothing
  // and falls to text/html.
  std::string_view ext = dot == std::string_view::npos ? path : path.substr(dot + 1);
  struct Pair {
    std::string_view ext, type;
  };
  static constexpr std::array<Pair, 16> table{{
      {"bin", "application/octet-stream"},
      {"css", "text/css"},
      {"less", "text/css"},
      {"sass", "text/css"},
      {"styl", "text/css"},
      {"csv", "text/csv"},
      {"html", "text/html"},
      {"ico", "image/vnd.microsoft.icon"},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"json", "application/json"},
      {"jsonld", "application/ld+json"},
      {"mp4", "video/mp4"},
      {"rtf", "application/rtf"},
      {"svg", "image/svg+xml"},
      {"txt", "text/plain"},
  }};
  for (const auto& p : table) {
    if (p.ext == ext) return std::string(p.type);
  }
  return "text/html";
}

}  // namespace

std::string requestPath(std::string_view url, std::string_view pageOrigin) {
  // Cut before decoding, so an encoded "%3F" stays part of the path. After the origin is removed,
  // "/a%20b/?x" becomes "/a%20b/", then "/a%20b", "/a b" and "a b".
  std::string_view path = url.substr(0, url.find_first_of("?#"));
  if (path.substr(0, pageOrigin.size()) == pageOrigin) {
    path.remove_prefix(pageOrigin.size());
  } else {
    // An address outside the page origin counts as an empty path and so ends as index.html.
    path = {};
  }
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  std::string decoded = utf8Lossy(percentDecode(path));
  if (decoded.empty()) return "index.html";
  if (decoded.front() == '/') decoded.erase(0, 1);
  return decoded;
}

std::string assetKey(std::string_view path) {
  std::string key;
  key.reserve(path.size() + 1);
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    // The last segment runs to the end of the path; start then passes the size and the loop stops.
    // "assets//./app.js" yields "/assets/app.js".
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(start, end - start);
    if (!segment.empty() && segment != ".") {
      key.push_back('/');
      key.append(segment);
    }
    start = end + 1;
  }
  // push_back rather than assigning "/": GCC 12 at -O2 warns on that assignment with a
  // false -Wrestrict (its bug 105329 in std::string's replace).
  if (key.empty()) key.push_back('/');
  return key;
}

std::string contentTypeFor(std::string_view path, const std::vector<std::uint8_t>& bytes) {
  // For .svg the name alone decides; the contents are not sniffed.
  if (!endsWith(path, ".svg")) {
    if (auto sniffed = sniff(bytes)) return *sniffed;
  }
  return typeByExtension(path);
}

AssetResponse resolveAsset(std::string_view url, const EmbeddedAssetTable& table,
                           std::string_view pageOrigin, std::string_view policy) {
  const std::string path = requestPath(url, pageOrigin);

  std::optional<std::vector<std::uint8_t>> bytes;
  std::string foundKey;
  // For "about" the keys are "/about", "/about.html", "/about/index.html" and "/index.html", in
  // that order. An entry that does not decompress counts as a miss and the search goes on.
  for (const std::string& candidate :
       {path, path + ".html", path + "/index.html", std::string("index.html")}) {
    foundKey = assetKey(candidate);
    bytes = table.get(foundKey);
    if (bytes) break;
  }

  AssetResponse response;
  if (!bytes) {
    response.status = 500;
    response.contentType = "text/plain";
    response.headers = {{"Access-Control-Allow-Origin", std::string(pageOrigin)},
                        {"Content-Type", response.contentType}};
    if (!policy.empty()) response.headers.emplace_back("Content-Security-Policy", policy);
    std::string_view text = kNoIndexError;
    response.body.assign(text.begin(), text.end());
    return response;
  }

  // Tests the key that was found, not the request, so a page reached through a fallback is
  // converted too.
  if (endsWith(foundKey, ".html")) {
    std::string text =
        utf8Lossy(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    bytes->assign(text.begin(), text.end());
  }

  response.status = 200;
  // Must run before the bytes are moved into the body below, since sniffing reads them.
  response.contentType = contentTypeFor(path, *bytes);
  response.headers = {{"Access-Control-Allow-Origin", std::string(pageOrigin)},
                      {"Content-Type", response.contentType}};
  // The engine enforces the header for documents of our own scheme.
  if (!policy.empty()) response.headers.emplace_back("Content-Security-Policy", policy);
  response.body = std::move(*bytes);
  return response;
}

}  // namespace kestavo::config
