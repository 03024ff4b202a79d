// Carries the page's bridge messages to the core and its answers back.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "core/bridge.h"

namespace kestavo::gtk {

using BridgeInvoker = std::function<void(const BridgeRequest&, BridgeReply)>;

// Registers the message handler `name` (window.webkit.messageHandlers.<name>)
// on `manager`, in the script world `world` only. Each message {key, cmd, args}
// becomes a BridgeRequest whose origin is that of `view`'s current page (the
// engine does not say which frame sent it); the sender's promise resolves with
// the JSON value of a success or rejects with the error text.
bool connectBridgeMessages(WebKitUserContentManager* manager, WebKitWebView* view, const char* name,
                           const char* world, const std::string& windowLabel, BridgeInvoker invoke);

// "scheme://host[:port]" of `uri`, or "null" when it has no host.
std::string originOf(const char* uri);

}  // namespace kestavo::gtk
