#include "core/startup.h"

#include <pthread.h>

#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>

#include "config/content_security_policy.h"
#include "core/app_data.h"
#include "core/bridge_dispatcher.h"
#include "core/services.h"
#include "core/single_instance.h"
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

namespace {

// What the steps before the configuration produce.
struct ShellAssembly {
  std::string bridgeKey;
  std::vector<std::string> bridgeScripts;
  ServiceRegistry services;
};

// Bridge key and its page script, then the services in their fixed order.
Status assembleShell(ShellAssembly& shell) {
  try {
    shell.bridgeKey = makeBridgeKey();
  } catch (const std::exception& e) {
    return Status::failure(std::string(exit_report::kRunFailed) + e.what());
  }
  shell.bridgeScripts.push_back(bridgePageScript(shell.bridgeKey));
  shell.services = makeShellServices();
  return Status::success();
}

ConfigurationResult buildConfiguration(const ShellEnvironment& environment) {
  ConfigurationResult built = buildOnConfigurationThread(
      environment.buildConfiguration
          ? environment.buildConfiguration
          : std::function<config::ShellConfiguration()>(&config::buildShellConfiguration));
  if (built.config) built.config->assets = environment.assets;
  return built;
}

// What holds this copy's claim on the data folder while it runs.
struct DataFolderClaim {
  std::unique_ptr<InstanceLock> lock;  // null: another copy runs on the folder
  std::unique_ptr<PresentListener> listener;
};

// One running copy per data folder, settled before any of the folder's files is
// opened. A later copy only asks the running one to present its window, handing
// over the launcher's start-up ids; when no answer comes, it fails like any start.
Status settleDataFolder(const config::ShellConfiguration& configuration, Engine& engine,
                        const PresentRequest& launch, DataFolderClaim& claim) {
  FolderResult folder = appDataFolder(configuration.identifier);
  if (!folder.status) {
    // Another user's folder, or one open to others: the user must learn why nothing opens.
    if (!folder.userMessage.empty()) engine.showStartupError(folder.userMessage);
    return folder.status;
  }
  InstanceClaim taken = claimDataFolder(folder.path);
  if (!taken.status) return taken.status;
  claim.lock = std::move(taken.lock);
  if (!claim.lock) {
    if (askRunningCopyToPresent(folder.path, launch, kPresentRequestTimeoutMs)) {
      return Status::success();
    }
    engine.showStartupError(exit_report::kNotPresentedMessage);
    return Status::failure(exit_report::kNotPresented + folder.path);
  }
  // Without the channel later copies still stop; they only cannot raise the window.
  claim.listener = listenForPresentRequests(
      folder.path, [&engine](const PresentRequest& request) { engine.presentMainWindow(request); });
  return Status::success();
}

// What the window's web view is given: the stored files, the bridge, the page
// scripts and the folders.
PageServices pageServicesFor(const config::ShellConfiguration& configuration, const Bridge& bridge,
                             const std::shared_ptr<UrlLauncher>& launcher,
                             const ShellEnvironment& environment, ShellAssembly& shell) {
  PageServices page;
  const config::EmbeddedAssetTable& assets = *configuration.assets;
  const std::string origin = configuration.pageOrigin;
  const std::string policy =
      config::contentSecurityPolicy(assets.inlineStyleHashes(), configuration.connectOrigins);
  page.serveAsset = [&assets, origin, policy](const std::string& url) {
    return config::resolveAsset(url, assets, origin, policy);
  };
  page.invoke = [&bridge](const BridgeRequest& request, BridgeReply reply) {
    bridge.handle(request, std::move(reply));
  };
  page.allowNavigation = [origin, scope = configuration.urlOpenScope,
                          launcher](const NavigationRequest& request) {
    switch (judgeNavigation(request, origin, scope)) {
      case NavigationVerdict::kAllow:
        return true;
      case NavigationVerdict::kHandOver:
        // Nothing on the page waits for this click; a failure has no one to tell.
        launcher->launch(request.url, [](Status) {});
        return false;
      case NavigationVerdict::kRefuse:
        break;
    }
    return false;
  };
  page.bridgeScripts = std::move(shell.bridgeScripts);
  for (std::string& s : shell.services.pageScripts()) page.bridgeScripts.push_back(std::move(s));
  if (environment.automationBridgeHook) page.bridgeScripts.push_back(automationBridgeHookScript());
  if (environment.testUpdateAddresses) {
    page.pageWorldScripts.push_back(testUpdateAddressesScript(*environment.testUpdateAddresses));
  }
  page.dataFolder = resolveAppDataFolder(configuration.identifier).path;
  // Only resolved: the folder is made when the page first saves a file.
  page.downloadsFolder = downloadsFolder().path;
  return page;
}

// At the loop's start: window "main" and its web view, or the missing-runtime dialog.
Status openMainWindow(Engine& engine, const config::ShellConfiguration& configuration,
                      const PageServices& page) {
  using namespace exit_report;
  if (!engine.webRuntimeAvailable()) {
    engine.showMissingRuntimeDialog();
    return Status::failure(std::string(kSetupFailed) + kRuntimeError + kMissingRuntime);
  }
  if (Status window = engine.createMainWindow(configuration, page); !window) {
    return Status::failure(kSetupFailed + window.error);
  }
  return Status::success();
}

}  // namespace

std::string testUpdateAddressesScript(const config::UpdateAddresses& addresses) {
  const nlohmann::json value = {{"manifestUrl", addresses.manifestUrl},
                                {"pageUrl", addresses.pageUrl}};
  return "Object.defineProperty(window, '__kestavoTestUpdateAddresses', {value: Object.freeze(" +
         value.dump() + ")});";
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

  ShellAssembly shell;
  if (Status assembled = assembleShell(shell); !assembled) return fatal(assembled.error);

  ConfigurationResult built = buildConfiguration(environment);
  if (!built.status) return fatal(built.status.error);
  if (environment.testUpdateAddresses) {
    built.config->connectOrigins = {
        *config::webOrigin(environment.testUpdateAddresses->manifestUrl)};
  }
  const config::ShellConfiguration& configuration = *built.config;

  // Taken before the toolkit starts: it removes them from the environment.
  const PresentRequest launch = presentRequestFromEnvironment();
  // The event loop needs the display.
  if (Status loop = engine.createEventLoop(); !loop) return fatal(kRunFailed + loop.error);

  DataFolderClaim claim;
  if (Status claimed = settleDataFolder(configuration, engine, launch, claim); !claimed) {
    return fatal(kRunFailed + claimed.error);
  }
  if (!claim.lock) return kOk;

  // The http service opens .cookies in appDataFolder.
  ServiceContext context{&configuration};
  if (Status setUp = shell.services.setUpAll(context, environment.onServiceSetUp); !setUp) {
    return fatal(kRunFailed + setUp.error);
  }

  auto launcher = environment.launcher ? environment.launcher : makeSystemUrlLauncher();
  const Bridge bridge(shell.bridgeKey, configuration.pageOrigin, configuration.allowList,
                      configuration.urlOpenScope, launcher);
  const PageServices page = pageServicesFor(configuration, bridge, launcher, environment, shell);

  if (Status window = openMainWindow(engine, configuration, page); !window) {
    return fatal(window.error);
  }

  const int exitCode = engine.runEventLoop();

  // Normal exit: the cookie jar is written back.
  if (Status down = shell.services.tearDownAll(); !down) errors << oneLine(down.error) << '\n';
  return exitCode;
}

}  // namespace kestavo
