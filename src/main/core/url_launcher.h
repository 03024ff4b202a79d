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

// The default handler as GIO finds it, started without the program's own environment
// variables and with the signal mask the program was started with; `done` runs on the
// default main context.
std::shared_ptr<UrlLauncher> makeSystemUrlLauncher();

}  // namespace kestavo
