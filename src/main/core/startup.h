// Start-up of the shell, from the bridge key to the end of the event loop.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "config/asset_table.h"
#include "config/shell_configuration.h"
#include "config/update_addresses.h"
#include "core/url_launcher.h"
#include "engine.h"

namespace kestavo {

// Every exit status and fatal report of the start-up, in one place.
namespace exit_report {
inline constexpr int kOk = 0;
inline constexpr int kFatal = 101;
inline constexpr const char* kThreadFailed = "unable to create thread with 8MiB stack: ";
inline constexpr const char* kConfigurationFailed =
    "building the compiled-in shell configuration failed during its creation";
inline constexpr const char* kRunFailed = "running the shell application failed: ";
inline constexpr const char* kSetupFailed = "Failed to setup app: ";
inline constexpr const char* kRuntimeError = "runtime error: ";
inline constexpr const char* kMissingRuntime =
    "Could not find the webview runtime, make sure it is installed";
// A copy already runs on the data folder but did not answer the request to present its
// window (stopped, hung, or not listening): the user must learn why no window comes.
inline constexpr const char* kNotPresented = "the copy running on the data folder did not answer: ";
inline constexpr const char* kNotPresentedMessage =
    "Kestavo już działa, ale nie można go przywołać na pierwszy plan.";
}  // namespace exit_report

inline constexpr std::size_t kConfigurationThreadStack = 8u * 1024u * 1024u;
// How long a second copy waits for the running one to answer.
inline constexpr int kPresentRequestTimeoutMs = 3000;

struct ShellEnvironment {
  // The stored front end; required.
  const config::EmbeddedAssetTable* assets = nullptr;
  // Null: the system's default handler through GIO.
  std::shared_ptr<UrlLauncher> launcher;
  // Where the one-line fatal reports go; null: std::cerr.
  std::ostream* errors = nullptr;
  // Null: config::buildShellConfiguration.
  std::function<config::ShellConfiguration()> buildConfiguration;
  // Test build only: lets the page's world drive the bridge (end-to-end tests).
  bool automationBridgeHook = false;
  // Test build only: update addresses from the environment, in place of the compiled-in
  // ones. The page is told them before its code runs, and connect-src admits the
  // manifest's origin, so the tests need no build of their own.
  std::optional<config::UpdateAddresses> testUpdateAddresses;
  // Called with each service's name right after its set-up succeeded.
  std::function<void(const std::string&)> onServiceSetUp;
};

// Runs the program; returns the process exit status (0 after a normal close,
// 101 after any start-up failure, which writes exactly one line to `errors`).
int runShell(Engine& engine, const ShellEnvironment& environment);

struct ConfigurationResult {
  Status status;  // failure text already formatted as the fatal report
  std::unique_ptr<config::ShellConfiguration> config;
};

// The page-world script that hands the test build's update addresses to the page.
std::string testUpdateAddressesScript(const config::UpdateAddresses& addresses);

// Runs `build` on its own thread with an exactly 8 MiB stack and waits for it.
ConfigurationResult buildOnConfigurationThread(
    const std::function<config::ShellConfiguration()>& build);

}  // namespace kestavo
