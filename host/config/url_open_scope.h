// Which addresses the opener may hand to the system. Deny entries win; then at
// least one allow entry must match.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"

namespace kestavo::config {

struct ScopeEntry {
  std::string urlPattern;                  // fnmatch(3) pattern on the whole address
  std::optional<std::string> application;  // unset: holds only for a request without `with`
};

class UrlOpenScope {
 public:
  // "mailto:*", "tel:*", "http://*", "https://*"; nothing denied.
  static UrlOpenScope standard();

  std::vector<ScopeEntry> allow;
  std::vector<ScopeEntry> deny;

  // Allowed, or failure "Not allowed to open url <address>[ with <program>]".
  Status check(std::string_view url, const std::optional<std::string>& with) const;
};

}  // namespace kestavo::config
