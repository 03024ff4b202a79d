#include "platform/gtk/runtime_probe.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace kestavo::gtk {
namespace {

constexpr const char* kHelperSubfolder = "/webkit2gtk-4.1";

std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The folder of the WebKit library this process actually loaded. Looked up
// through dlsym so that a PLT stub in our own binary cannot stand in for it.
std::string loadedWebkitFolder() {
  void* symbol = dlsym(RTLD_DEFAULT, "webkit_web_view_new");
  Dl_info info{};
  if (symbol == nullptr || dladdr(symbol, &info) == 0 || info.dli_fname == nullptr) return {};
  std::string library = info.dli_fname;
  if (library.empty() || library.front() != '/') return {};
  return folderOf(library);
}

bool isExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::vector<std::string> webkitHelperFolders() {
  std::vector<std::string> folders;
  auto add = [&folders](const std::string& libraryFolder) {
    if (libraryFolder.empty()) return;
    std::string folder = libraryFolder + kHelperSubfolder;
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

}  // namespace kestavo::gtk
