#include "core/download_names.h"

namespace kestavo {

namespace {
constexpr const char* kFallbackName = "download";

bool isBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

bool isUnusable(std::string_view name) { return isBlank(name) || name == "." || name == ".."; }

// At most `limit` bytes of `text`, never ending inside a UTF-8 sequence.
std::string_view utf8Prefix(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

struct NameParts {
  std::string_view stem;
  std::string_view extension;  // with its dot; empty when there is none
};

NameParts splitName(std::string_view name) {
  // A leading dot starts a hidden name, not an extension.
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {name, {}};
  return {name.substr(0, dot), name.substr(dot)};
}

// stem + suffix + extension within the file-name limit: the stem gives way first; an
// extension too long to leave room for any stem is cut with the rest.
std::string fitName(std::string_view stem, std::string_view suffix, std::string_view extension) {
  const std::size_t tail = suffix.size() + extension.size();
  if (stem.size() + tail <= kMaxDownloadNameBytes) {
    return std::string(stem) + std::string(suffix) + std::string(extension);
  }
  if (tail < kMaxDownloadNameBytes) {
    const std::string_view shortStem = utf8Prefix(stem, kMaxDownloadNameBytes - tail);
    if (!shortStem.empty()) {
      return std::string(shortStem) + std::string(suffix) + std::string(extension);
    }
  }
  const std::string whole = std::string(stem) + std::string(extension);
  return std::string(utf8Prefix(whole, kMaxDownloadNameBytes - suffix.size())) +
         std::string(suffix);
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
  if (isUnusable(result)) return kFallbackName;
  // The file system refuses longer names, and the download would be lost.
  const NameParts parts = splitName(result);
  std::string fitted = fitName(parts.stem, {}, parts.extension);
  // Shortening can leave as little as the name's leading dots or blanks.
  return isUnusable(fitted) ? kFallbackName : fitted;
}

std::string firstFreeDownloadPath(const std::string& folder, const std::string& name,
                                  const std::function<bool(const std::string&)>& exists) {
  std::string base = folder;
  if (base.empty() || base.back() != '/') base.push_back('/');
  if (!exists(base + name)) return base + name;

  const NameParts parts = splitName(name);
  for (unsigned n = 1;; ++n) {
    std::string candidate =
        base + fitName(parts.stem, " (" + std::to_string(n) + ")", parts.extension);
    if (!exists(candidate)) return candidate;
  }
}

}  // namespace kestavo
