#include "core/download_names.h"

namespace kestavo {

namespace {
constexpr const char* kFallbackName = "download";

bool isBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}
}  // namespace

std::string safeDownloadName(std::string_view suggested) {
  // "\" is a separator for other systems' pages; treat it as one here too.
  const auto cut = suggested.find_last_of("/\\");
  std::string_view name = cut == std::string_view::npos ? suggested : suggested.substr(cut + 1);
  std::string result;
  result.reserve(name.size());
  for (char c : name) {
    // Control characters make names that file managers and shells mangle.
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) result.push_back(c);
  }
  if (isBlank(result) || result == "." || result == "..") return kFallbackName;
  return result;
}

std::string firstFreeDownloadPath(const std::string& folder, const std::string& name,
                                  const std::function<bool(const std::string&)>& exists) {
  std::string base = folder;
  if (base.empty() || base.back() != '/') base.push_back('/');
  if (!exists(base + name)) return base + name;

  // A leading dot starts a hidden name, not an extension.
  const auto dot = name.rfind('.');
  const bool hasExtension = dot != std::string::npos && dot > 0;
  const std::string stem = hasExtension ? name.substr(0, dot) : name;
  const std::string extension = hasExtension ? name.substr(dot) : std::string();
  for (unsigned n = 1;; ++n) {
    std::string candidate = base + stem + " (" + std::to_string(n) + ")" + extension;
    if (!exists(candidate)) return candidate;
  }
}

}  // namespace kestavo
