// Whether WebKitGTK's helper processes can be started on this machine.
#pragma once

#include <string>
#include <vector>

#include "core/rendering_choice.h"

namespace kestavo::gtk {

// Folders that may hold WebKitGTK's helper processes, most likely first: next to
// the WebKit library once it is loaded, then the distribution's library folder.
std::vector<std::string> webkitHelperFolders();

// WebKitWebProcess and WebKitNetworkProcess both exist in `folder` and may be run.
bool webkitHelpersPresent(const std::string& folder);

// What tells a software-only GL apart on this machine: the GL library's variables and
// whether a device that draws in 3-D is there.
GraphicsFacts graphicsFacts();

}  // namespace kestavo::gtk
