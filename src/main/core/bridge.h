// The page bridge: key check, allow-list, then the service's command.
#pragma once

#include <functional>
#include <string>

namespace kestavo {

struct BridgeRequest {
  std::string key;          // must equal this run's bridgeKey
  std::string command;      // e.g. "plugin:opener|open_url"
  std::string argsJson;     // the command's arguments as JSON ("{}" when none)
  std::string windowLabel;  // "main"
  std::string origin;       // origin of the requesting page
};

struct BridgeResult {
  bool ok = false;
  std::string valueJson;  // on success ("null" when the command returns nothing)
  std::string error;      // on refusal or failure: the text the page's promise rejects with
};

using BridgeReply = std::function<void(BridgeResult)>;

}  // namespace kestavo
