// Hands an address to the system's default handler.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/status.h"

namespace kestavo {

class UrlLauncher {
 public:
  virtual ~UrlLauncher() = default;
  // `done` may run later, on the thread that runs the main loop.
  virtual void launch(const std::string& url, std::function<void(Status)> done) = 0;
};

// GIO's g_app_info_launch_default_for_uri_async on the default main context.
std::shared_ptr<UrlLauncher> makeSystemUrlLauncher();

}  // namespace kestavo
