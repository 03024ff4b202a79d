#include "core/startup.h"

#include <pthread.h>

#include <cstring>
#include <iostream>

#include "core/app_data.h"
#include "core/bridge_dispatcher.h"
#include "core/services.h"
#include "core/z85.h"

namespace kestavo {
namespace {

struct ThreadJob {
  const std::function<config::ShellConfiguration()>* build;
  std::unique_ptr<config::ShellConfiguration> result;
};

void* runConfigurationJob(void* data) {
  auto* job = static_cast<ThreadJob*>(data);
  try {
    job->result = std::make_unique<config::ShellConfiguration>((*job->build)());
  } catch (...) {
    job->result.reset();
  }
  return nullptr;
}

// The report must stay one line, whatever the error text holds.
std::string oneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

}  // namespace

ConfigurationResult buildOnConfigurationThread(
    const std::function<config::ShellConfiguration()>& build) {
  ThreadJob job{&build, nullptr};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, kConfigurationThreadStack);
  pthread_t thread{};
  if (rc == 0) rc = pthread_create(&thread, &attr, &runConfigurationJob, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    return {Status::failure(std::string(exit_report::kThreadFailed) + std::strerror(rc)), nullptr};
  }
  pthread_setname_np(thread, "config-creation");
  pthread_join(thread, nullptr);
  if (!job.result) return {Status::failure(exit_report::kConfigurationFailed), nullptr};
  return {Status::success(), std::move(job.result)};
}

int runShell(Engine& engine, const ShellEnvironment& environment) {
  using namespace exit_report;
  std::ostream& errors = environment.errors ? *environment.errors : std::cerr;
  auto fatal = [&errors](const std::string& report) {
    errors << oneLine(report) << '\n';
    errors.flush();
    return kFatal;
  };
  if (!environment.assets) return fatal(std::string(kRunFailed) + "no stored front end");

  // 1. Bridge key and its page script.
  std::string key;
  try {
    key = makeBridgeKey();
  } catch (const std::exception& e) {
    return fatal(std::string(kRunFailed) + e.what());
  }
  std::vector<PageScript> scripts{PageScript{bridgePageScript(key), true}};

  // 2-4. Services, in this order.
  ServiceRegistry services = makeShellServices();

  // 5. Configuration, on its own thread.
  ConfigurationResult built = buildOnConfigurationThread(
      environment.buildConfiguration ? environment.buildConfiguration
                                     : std::function<config::ShellConfiguration()>(
                                           &config::buildShellConfiguration));
  if (!built.status) return fatal(built.status.error);
  config::ShellConfiguration& configuration = *built.config;
  configuration.assets = environment.assets;

  // 8. Event loop (needs the display).
  if (Status loop = engine.createEventLoop(); !loop) return fatal(kRunFailed + loop.error);

  // 10. Services' set-up (http creates appDataFolder and opens .cookies).
  ServiceContext context{&configuration};
  if (Status setUp = services.setUpAll(context, environment.onServiceSetUp); !setUp) {
    return fatal(kRunFailed + setUp.error);
  }

  auto launcher = environment.launcher ? environment.launcher : makeSystemUrlLauncher();
  Bridge bridge(key, configuration.pageOrigin, configuration.allowList,
                configuration.urlOpenScope, launcher);

  PageServices page;
  const config::EmbeddedAssetTable& assets = *environment.assets;
  const std::string origin = configuration.pageOrigin;
  page.serveAsset = [&assets, origin](const std::string& url) {
    return config::resolveAsset(url, assets, origin);
  };
  page.invoke = [&bridge](const BridgeRequest& request, BridgeReply reply) {
    bridge.handle(request, std::move(reply));
  };
  for (std::string& s : services.pageScripts()) scripts.push_back(PageScript{std::move(s), false});
  page.pageScripts = std::move(scripts);
  page.dataFolder = resolveAppDataFolder(configuration.identifier).path;
  // Only resolved: the folder is made when the page first saves a file.
  page.downloadsFolder = downloadsFolder().path;

  // At the loop's start: window "main" and its web view.
  if (!engine.webRuntimeAvailable()) {
    engine.showMissingRuntimeDialog();
    return fatal(std::string(kSetupFailed) + kRuntimeError + kMissingRuntime);
  }
  if (Status window = engine.createMainWindow(configuration, page); !window) {
    return fatal(kSetupFailed + window.error);
  }

  const int exitCode = engine.runEventLoop();

  // Normal exit: the cookie jar is written back.
  if (Status down = services.tearDownAll(); !down) errors << oneLine(down.error) << '\n';
  return exitCode;
}

}  // namespace kestavo
