// Feeds arbitrary request URLs to the resolver and checks what must always hold.
#include <brotli/encode.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "config/asset_resolver.h"
#include "config/asset_table.h"
#include "config/utf8_lossy.h"

namespace {

using kestavo::config::AssetResponse;
using kestavo::config::EmbeddedAssetTable;

// Serves both as the prefix of the generated URLs and as the exact Access-Control-Allow-Origin
// value expected back.
constexpr const char* kOrigin = "kestavo://app.localhost";

std::vector<std::uint8_t> compress(const std::string& data) {
  // `size` goes in as the buffer's capacity and comes back as the number of bytes written, which
  // is why the vector is cut to it afterwards.
  std::size_t size = BrotliEncoderMaxCompressedSize(data.size()) + 16;
  std::vector<std::uint8_t> out(size);
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                        reinterpret_cast<const std::uint8_t*>(data.data()), &size, out.data());
  out.resize(size);
  return out;
}

// The compressed bytes sit in a map beside the table, so they live as long as it does, and adding
// an entry never moves the earlier ones.
struct Fixture {
  std::map<std::string, std::string> files{
      {"/index.html", "<!doctype html>index"},
      {"/assets/app.js", "console.log(1)"},
      {"/assets/logo.png", std::string("\x89PNG\r\n\x1A\n", 8) + "px"},
      {"/font.ttf", std::string("\x00\x01\x00\x00", 4) + "glyphs"},
      {"/docs/index.html", "docs \xFF"},
      {"/about.html", "about"},
      {"/a/../b.txt", "dot-dot"},
  };
  std::map<std::string, std::vector<std::uint8_t>> compressed;
  EmbeddedAssetTable table;

  Fixture() {
    for (const auto& [key, content] : files) {
      compressed[key] = compress(content);
      table.add(key, compressed[key]);
    }
  }
};

// Traps instead of using assert, so a broken rule stops the fuzzer even in builds with NDEBUG.
void check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Fixture fixture;
  std::string input(reinterpret_cast<const char*>(data), size);
  // Mostly paths under the origin; sometimes a whole URL of any form.
  const bool whole = !input.empty() && input[0] == '!';
  const std::string url = whole ? input.substr(1) : std::string(kOrigin) + input;

  const std::string path = kestavo::config::requestPath(url, kOrigin);
  // Repairing a second time must change nothing, which holds only if the path is already valid
  // UTF-8.
  check(kestavo::config::utf8Lossy(path) == path);

  const std::string key = kestavo::config::assetKey(path);
  check(key.front() == '/');
  check(key == "/" || key.find("//") == std::string::npos);
  check(key.find("/./") == std::string::npos);
  check(key.find('\\') == std::string::npos);
  // A trailing "/." has no slash after it, so the "/./" search above would not catch it.
  check(!(key.size() >= 2 && key.compare(key.size() - 2, 2, "/.") == 0));

  const AssetResponse r = kestavo::config::resolveAsset(url, fixture.table, kOrigin);
  // The table holds /index.html, so even a path that matches nothing has a page to fall back on.
  check(r.status == 200);
  check(r.headers.size() == 2);
  check(r.headers[0].first == "Access-Control-Allow-Origin" && r.headers[0].second == kOrigin);
  check(r.headers[1].first == "Content-Type" && r.headers[1].second == r.contentType);
  check(!r.contentType.empty());
  // Whatever is served is one of the stored files (html as repaired UTF-8).
  const std::string body(r.body.begin(), r.body.end());
  // The docs page contains a stray 0xFF byte, so its served form may differ from the stored one;
  // hence both are accepted.
  bool known = false;
  for (const auto& [k, content] : fixture.files) {
    known = known || body == content || body == kestavo::config::utf8Lossy(content);
  }
  check(known);
  return 0;
}
