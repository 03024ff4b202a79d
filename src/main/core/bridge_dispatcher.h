// The page bridge: key check, allow-list, then the command itself.
#pragma once

#include <memory>
#include <string>

#include "config/command_allow_list.h"
#include "config/url_open_scope.h"
#include "core/bridge.h"
#include "core/url_launcher.h"

namespace kestavo {

inline constexpr const char* kOpenUrlCommand = "plugin:opener|open_url";
inline constexpr const char* kBridgeMessageHandler =
    "kestavo";  // window.webkit.messageHandlers.<name>
inline constexpr const char* kBridgeGlobal = "__KESTAVO_IPC__";
// The script world that holds the bridge: its message handler, key and scripts.
// The page's own scripts run in another world and cannot reach into this one.
inline constexpr const char* kBridgeWorld = "kestavo-bridge";
// Test build only: the event through which the page's world may drive the bridge.
inline constexpr const char* kAutomationBridgeEvent = "kestavo-e2e-bridge";

class Bridge {
 public:
  Bridge(std::string bridgeKey, std::string pageOrigin, config::CommandAllowList allowList,
         config::UrlOpenScope scope, std::shared_ptr<UrlLauncher> launcher);

  // `reply` is called exactly once, possibly later (after the launcher answers).
  void handle(const BridgeRequest& request, BridgeReply reply) const;

  const std::string& key() const { return key_; }

 private:
  void openUrl(const BridgeRequest& request, BridgeReply reply) const;

  std::string key_;
  std::string pageOrigin_;
  config::CommandAllowList allowList_;
  config::UrlOpenScope scope_;
  std::shared_ptr<UrlLauncher> launcher_;
};

// Document-start script for the bridge's world that defines the internal IPC entry
// window.__KESTAVO_IPC__.invoke(cmd, args) -> Promise; it posts
// {key, cmd, args} (args an object) to window.webkit.messageHandlers.kestavo.
std::string bridgePageScript(const std::string& bridgeKey);

// The opener's script: hands external link clicks to "plugin:opener|open_url";
// a refusal reaches the page as an "error" event with the refusal's text.
std::string linkInterceptorScript();

// Test build only, for the bridge's world: on a kAutomationBridgeEvent on an
// element with data-request = {"cmd","args"} (through the bridge entry) or
// {"raw":true,"message"} (posted as it is), it sets data-answer to {ok, value}
// or {ok: false, error} and dispatches kAutomationBridgeEvent + "-answer" there.
std::string automationBridgeHookScript();

}  // namespace kestavo
