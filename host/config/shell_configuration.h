// Compiled-in configuration of the desktop shell. Everything here is a constant:
// no file, option or environment variable of our own is read.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "config/command_allow_list.h"
#include "config/url_open_scope.h"

namespace kestavo::config {

class EmbeddedAssetTable;

// The page origin and the application identifier are bound to the user's stored
// data (the profile folder and the local-storage file are named after them):
// they must never change.
inline constexpr const char* kAppIdentifier = "pl.kestavo.app";
inline constexpr const char* kPageScheme = "kestavo";
inline constexpr const char* kPageHost = "app.localhost";
inline constexpr const char* kPageOrigin = "kestavo://app.localhost";

struct Rgba {
  std::uint8_t r, g, b, a;
};

struct WindowSettings {
  std::string label;
  std::string title;
  std::string startPage;            // relative to the page origin
  int width = 0, height = 0;        // initial inner size (logical px)
  int minWidth = 0, minHeight = 0;  // minimum inner size; wins over the initial size
  bool center = true;
  bool resizable = false;
  bool create = true;
  Rgba background{0, 0, 0, 255};
};

struct PackageInfo {
  std::string name;
  std::string version;
  std::string authors;
  std::string description;
  std::string packageName;
};

struct ShellConfiguration {
  std::string productName;
  std::string version;     // the shell's own version, not the web app's
  std::string identifier;  // names appDataFolder
  std::string pageOrigin;
  WindowSettings window;
  PackageInfo package;
  std::string serviceSettingsJson;  // {"deep-link":…,"fs":null,"http":null,"opener":null}
  // Origins the page may send requests to besides its own (the policy's
  // connect-src). The update manifest's origin belongs here once one is
  // configured; nothing else does.
  std::vector<std::string> connectOrigins;
  CommandAllowList allowList;
  UrlOpenScope urlOpenScope;
  const EmbeddedAssetTable* assets = nullptr;
};

// Built once, on the start-up thread.
ShellConfiguration buildShellConfiguration();

}  // namespace kestavo::config
