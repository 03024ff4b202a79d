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

// Document-start script that defines the internal IPC entry
// window.__KESTAVO_IPC__.invoke(cmd, args) -> Promise; it posts
// {key, cmd, args} (args an object) to window.webkit.messageHandlers.kestavo.
std::string bridgePageScript(const std::string& bridgeKey);

// The opener's script: hands external link clicks to "plugin:opener|open_url".
std::string linkInterceptorScript();

}  // namespace kestavo
