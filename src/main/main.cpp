// Program entry: the portable start-up on the platform's backend.
#include <cstdlib>
#include <exception>
#include <iostream>

#include "config/embedded_assets.h"
#include "core/startup.h"
#include "core/stop_signals.h"
#include "engine.h"

#ifndef KESTAVO_AUTOMATION
#define KESTAVO_AUTOMATION 0
#endif

int main() {
  // Before any thread or helper process starts, so that all of them inherit the block.
  kestavo::blockStopSignals();
  try {
    auto engine = kestavo::makePlatformEngine(KESTAVO_AUTOMATION != 0);
    kestavo::ShellEnvironment environment;
    environment.assets = &kestavo::config::embeddedAssets();
    environment.automationBridgeHook = KESTAVO_AUTOMATION != 0;
#if KESTAVO_AUTOMATION
    // The test build alone takes the update addresses from its environment.
    const char* manifest = std::getenv("KESTAVO_UPDATE_MANIFEST_URL");
    const char* page = std::getenv("KESTAVO_UPDATE_PAGE_URL");
    environment.testUpdateAddresses =
        kestavo::config::validUpdateAddresses(manifest ? manifest : "", page ? page : "");
#endif
    return kestavo::runShell(*engine, environment);
  } catch (const std::exception& error) {
    std::cerr << "unrecoverable error: " << error.what() << std::endl;
  } catch (...) {
    std::cerr << "unrecoverable error" << std::endl;
  }
  return kestavo::exit_report::kFatal;
}
