#include "config/shell_configuration.h"

#include "config/update_addresses.h"

namespace kestavo::config {

ShellConfiguration buildShellConfiguration() {
  ShellConfiguration c;
  c.productName = "Kestavo";
  c.version = "1.0.0";
  c.identifier = kAppIdentifier;
  c.pageOrigin = kPageOrigin;

  WindowSettings& w = c.window;
  w.label = "main";
  w.title = "Kestavo";
  w.startPage = "index.html";
  w.width = 1366;
  w.height = 768;
  w.minWidth = 1640;
  w.minHeight = 930;
  w.center = true;
  w.resizable = false;
  w.create = true;
  w.background = Rgba{0x12, 0x12, 0x12, 255};  // same as the pre-loader's background

  c.package.name = "Kestavo";
  c.package.version = "1.0.0";
  c.package.authors = "you";
  c.package.description = "Kestavo, a local desktop app for personal finance";
  c.package.packageName = "kestavo";

  // Read by each service at set-up; null means the service's defaults.
  c.serviceSettingsJson =
      R"({"deep-link":{"desktop":{"schemes":["kestavo"]}},"fs":null,"http":null,"opener":null})";

  // The page sends to nothing but its own origin and, when the build names one, the
  // update manifest's.
  c.connectOrigins = {};
  if (auto updates = compiledUpdateAddresses())
    c.connectOrigins.push_back(*webOrigin(updates->manifestUrl));

  c.allowList = CommandAllowList::standard();
  c.urlOpenScope = UrlOpenScope::standard();
  return c;
}

}  // namespace kestavo::config
