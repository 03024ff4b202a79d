// The narrow interface between the portable start-up core and the platform's
// window / web-view backend (one backend file per platform under platform/).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/status.h"
#include "config/asset_resolver.h"
#include "config/shell_configuration.h"
#include "core/bridge.h"
#include "core/navigation_policy.h"
#include "core/single_instance.h"

namespace kestavo {

// What the core hands to the backend for the one window.
struct PageServices {
  // Answers every request to the page origin from the embedded table.
  std::function<config::AssetResponse(const std::string& url)> serveAsset;
  // Carries one bridge request; `reply` may be called later, on the main thread.
  std::function<void(const BridgeRequest&, BridgeReply reply)> invoke;
  // Whether a frame of the web view may go to an address (the core hands a
  // user's link click to the system's handler itself). A new web view is never
  // opened.
  std::function<bool(const NavigationRequest&)> allowNavigation;
  // Scripts of the bridge's own script world (kBridgeWorld), injected at
  // document start, in order, into the top frame only and only for documents of
  // the page origin: the bridge script carries this run's key, which nothing
  // else (the page's own scripts, a frame, another page) may reach.
  std::vector<std::string> bridgeScripts;
  // Test build only: scripts of the page's own world, injected at document start into
  // the top frame for documents of the page origin (settings the tests give the page).
  std::vector<std::string> pageWorldScripts;
  // The web view's persistent profile lives here.
  std::string dataFolder;
  // Page downloads are saved here without a question (created on first use).
  std::string downloadsFolder;
};

class Engine {
 public:
  virtual ~Engine() = default;
  // Connects to the display and prepares the event loop; fails without a display.
  virtual Status createEventLoop() = 0;
  // Whether the web engine's runtime (its helper processes) can be found.
  virtual bool webRuntimeAvailable() = 0;
  // Blocks until the user closes the dialog.
  virtual void showMissingRuntimeDialog() = 0;
  // The error dialog of a start that must not go on, with `message` for the user; blocks
  // until it is closed. Only after createEventLoop succeeded.
  virtual void showStartupError(const std::string& message) = 0;
  // Creates window "main" and its web view on the start page.
  virtual Status createMainWindow(const config::ShellConfiguration& config,
                                  const PageServices& services) = 0;
  // Brings window "main" to the front (another start of the program asked), with
  // that start's launcher ids where it had them.
  virtual void presentMainWindow(const PresentRequest& request) = 0;
  // Runs until the last window is closed; returns the loop's exit code.
  virtual int runEventLoop() = 0;
};

// The platform's backend (platform/gtk for Linux). `automation` is only ever
// true in the test build target.
std::unique_ptr<Engine> makePlatformEngine(bool automation);

}  // namespace kestavo
