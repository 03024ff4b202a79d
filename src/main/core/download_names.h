// Choosing where a page download is saved.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kestavo {

// Longest file name the usual Linux file systems take.
inline constexpr std::size_t kMaxDownloadNameBytes = 255;

// The page's suggested name reduced to one plain file name: only its last path
// segment is kept, so a name can never leave the downloads folder; control
// characters go, and a name longer than kMaxDownloadNameBytes is shortened at a
// UTF-8 character boundary, keeping its extension.
std::string safeDownloadName(std::string_view suggested);

// `folder`/`name` when free, else the first free of "stem (1).ext", "stem (2).ext", …,
// the stem shortened so that the name stays within kMaxDownloadNameBytes.
std::string firstFreeDownloadPath(const std::string& folder, const std::string& name,
                                  const std::function<bool(const std::string&)>& exists);

}  // namespace kestavo
