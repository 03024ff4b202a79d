// Serves the page origin's scheme from the embedded front end.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "config/asset_resolver.h"

namespace kestavo::gtk {

using AssetServer = std::function<config::AssetResponse(const std::string& url)>;

// Answers every request of `scheme` through `serve`. The scheme is deliberately
// not marked local: module scripts from a local scheme are refused by CORS.
void registerPageScheme(WebKitWebContext* context, const char* scheme, AssetServer serve);

}  // namespace kestavo::gtk
