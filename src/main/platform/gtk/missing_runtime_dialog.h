// The dialog shown when WebKitGTK's helper processes are missing.
#pragma once

namespace kestavo::gtk {

inline constexpr const char* kWebkitRuntimeDownloadUrl =
    "https://packages.debian.org/bookworm/libwebkit2gtk-4.1-0";

// Blocks until the user closes it (OK, Esc or the close box). The link opens in
// the default browser and leaves the dialog open.
void runMissingRuntimeDialog();

}  // namespace kestavo::gtk
