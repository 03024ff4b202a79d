/*
 * Looks up where WebKit's helper programs may lie, whether a folder holds both, and what the
 * environment and devices say about graphics. The folder list relies on loadedWebkitFolder, which
 * gives nothing until the library is loaded, so that entry appears only after loadWebkit. The list
 * may be empty.
 */
#include "platform/gtk/runtime_probe.h"

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "platform/gtk/webkit_library.h"

namespace kestavo::gtk {
namespace {

constexpr const char* kHelperSubfolder = "/webkit2gtk-4.1";

bool isExecutableFile(const std::string& path) {
  // The regular-file test matters because a directory can pass the X_OK check too.
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::vector<std::string> webkitHelperFolders() {
  std::vector<std::string> folders;
  auto add = [&folders](const std::string& libraryFolder) {
    if (libraryFolder.empty()) return;
    std::string folder = libraryFolder + kHelperSubfolder;
    // If both sources name /usr/lib, /usr/lib/webkit2gtk-4.1 is listed once, at its first
    // position.
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(std::move(folder));
    }
  };
  add(loadedWebkitFolder());
#ifdef KESTAVO_WEBKIT_LIBDIR
  add(KESTAVO_WEBKIT_LIBDIR);
#endif
  return folders;
}

bool webkitHelpersPresent(const std::string& folder) {
  return isExecutableFile(folder + "/WebKitWebProcess") &&
         isExecutableFile(folder + "/WebKitNetworkProcess");
}

namespace {

std::optional<std::string> variable(const char* name) {
  const gchar* value = g_getenv(name);
  // Keeps an unset variable distinct from one set to an empty string.
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

GraphicsFacts graphicsFacts() {
  GraphicsFacts facts;
  facts.libglAlwaysSoftware = variable("LIBGL_ALWAYS_SOFTWARE");
  facts.galliumDriver = variable("GALLIUM_DRIVER");
  facts.gpuDeviceNode = gpuDevicePresent("/dev", "/sys");
  return facts;
}

}  // namespace kestavo::gtk
