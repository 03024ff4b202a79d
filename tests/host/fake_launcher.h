#pragma once

#include <string>
#include <vector>

#include "core/url_launcher.h"

namespace kestavo::test {

// Records the addresses; answers with `result`.
class FakeLauncher : public UrlLauncher {
 public:
  void launch(const std::string& url, std::function<void(Status)> done) override {
    launched.push_back(url);
    done(result);
  }
  std::vector<std::string> launched;
  Status result = Status::success();
};

}  // namespace kestavo::test
