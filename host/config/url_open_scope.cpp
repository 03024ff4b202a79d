/*
 * Decides whether an address may be opened, optionally with a named program. check() runs one
 * matcher over the deny list, then over the allow list, so an empty scope refuses everything.
 */
#include "config/url_open_scope.h"

#include <fnmatch.h>

#include <algorithm>

namespace kestavo::config {
namespace {

bool entryMatches(const ScopeEntry& entry, std::string_view url,
                  const std::optional<std::string>& with) {
  // The pattern must see the whole address; fnmatch would stop at a NUL.
  if (url.find('\0') != std::string_view::npos) return false;
  if (fnmatch(entry.urlPattern.c_str(), std::string(url).c_str(), 0) != 0) return false;
  // An entry without an application does not mean any program: it fails as soon as one is named.
  if (!entry.application) return !with.has_value();
  return with.has_value() && *with == *entry.application;
}

}  // namespace

UrlOpenScope UrlOpenScope::standard() {
  UrlOpenScope scope;
  for (const char* pattern : {"mailto:*", "tel:*", "http://*", "https://*"}) {
    // No application is set, so the standard scope refuses every request that names a program.
    scope.allow.push_back(ScopeEntry{pattern, std::nullopt});
  }
  return scope;
}

Status UrlOpenScope::check(std::string_view url, const std::optional<std::string>& with) const {
  auto matches = [&](const ScopeEntry& e) { return entryMatches(e, url, with); };
  bool denied = std::any_of(deny.begin(), deny.end(), matches);
  bool allowed = !denied && std::any_of(allow.begin(), allow.end(), matches);
  if (allowed) return Status::success();
  std::string message = "Not allowed to open url " + std::string(url);
  if (with) message += " with " + *with;
  return Status::failure(message);
}

}  // namespace kestavo::config
