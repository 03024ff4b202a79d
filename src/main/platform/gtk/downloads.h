// Page downloads go straight to the downloads folder, without a dialog.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace kestavo::gtk {

// Every download of `context` is saved in `folder` under the page's file name;
// an existing file is never replaced (a numbered name is chosen instead).
void saveDownloadsTo(WebKitWebContext* context, const std::string& folder);

}  // namespace kestavo::gtk
