/*
 * Checks the two update addresses and reduces a web address to its origin. webOrigin does the
 * parsing with GLib, and validUpdateAddresses uses it purely as a test, keeping the full
 * addresses.
 */
#include "config/update_addresses.h"

#include <glib.h>

#include "config/update_settings.h"

namespace kestavo::config {
namespace {

std::string asciiLower(const char* text) {
  gchar* lower = g_ascii_strdown(text, -1);
  std::string result = lower;
  g_free(lower);
  return result;
}

}  // namespace

std::optional<std::string> webOrigin(std::string_view url) {
  const std::string text(url);
  // c_str() would end at a NUL and only the part before it would be parsed.
  if (text.empty() || text.find('\0') != std::string::npos) return std::nullopt;
  GUri* uri = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (uri == nullptr) return std::nullopt;
  std::optional<std::string> origin;
  const char* scheme = g_uri_get_scheme(uri);
  const char* host = g_uri_get_host(uri);
  const std::string schemeText = scheme != nullptr ? asciiLower(scheme) : "";
  if ((schemeText == "http" || schemeText == "https") && host != nullptr && *host != '\0' &&
      g_uri_get_userinfo(uri) == nullptr) {
    std::string hostText = asciiLower(host);
    // GLib returns an IPv6 host without brackets; they are put back so its colons can't be
    // confused with the port's.
    if (hostText.find(':') != std::string::npos) hostText = "[" + hostText + "]";
    origin = schemeText + "://" + hostText;
    const int port = g_uri_get_port(uri);
    const int standard = schemeText == "https" ? 443 : 80;
    // GLib gives -1 for an absent port. With https, 443 is left out and 8443 is kept.
    if (port > 0 && port != standard) *origin += ":" + std::to_string(port);
  }
  g_uri_unref(uri);
  return origin;
}

std::optional<UpdateAddresses> validUpdateAddresses(std::string_view manifestUrl,
                                                    std::string_view pageUrl) {
  // buildShellConfiguration dereferences webOrigin of the manifest address untested, relying on
  // this check.
  if (!webOrigin(manifestUrl) || !webOrigin(pageUrl)) return std::nullopt;
  return UpdateAddresses{std::string(manifestUrl), std::string(pageUrl)};
}

std::optional<UpdateAddresses> compiledUpdateAddresses() {
  return validUpdateAddresses(kUpdateManifestUrl, kUpdatePageUrl);
}

}  // namespace kestavo::config
