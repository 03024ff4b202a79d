// Choosing where a page download is saved.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kestavo {

// The page's suggested name reduced to one plain file name: only its last path
// segment is kept, so a name can never leave the downloads folder.
std::string safeDownloadName(std::string_view suggested);

// `folder`/`name` when free, else the first free of "stem (1).ext", "stem (2).ext", …
std::string firstFreeDownloadPath(const std::string& folder, const std::string& name,
                                  const std::function<bool(const std::string&)>& exists);

}  // namespace kestavo
