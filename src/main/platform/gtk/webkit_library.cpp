/*
 * Opens the WebKit library at run time and fills one process-wide table of function pointers.
 * loadWebkit does this on its first call and repeats the stored outcome afterwards. wk() loads
 * nothing itself, so its pointers may be called only once loadWebkit has returned true.
 */
#include "platform/gtk/webkit_library.h"

#include <dlfcn.h>

#include <mutex>

namespace kestavo::gtk {
namespace {

struct Loaded {
  WebKitFunctions functions;
  bool ok = false;
  std::string error;
};

Loaded& loaded() {
  static Loaded state;
  return state;
}

void load(Loaded& state) {
  // Local: nothing else in the process should bind to the engine's symbols by accident.
  void* library = dlopen(kWebkitLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    state.error = std::string("cannot load ") + kWebkitLibraryName + ": " + (why ? why : "");
    return;
  }
// Takes each pointer's type from the header's declaration; the first missing name ends load with
// ok still false.
#define KESTAVO_WEBKIT_LOOKUP(name)                                                  \
  state.functions.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
  if (state.functions.name == nullptr) {                                             \
    state.error = std::string(kWebkitLibraryName) + " has no function " #name;       \
    return;                                                                          \
  }
  KESTAVO_WEBKIT_FUNCTIONS(KESTAVO_WEBKIT_LOOKUP)
#undef KESTAVO_WEBKIT_LOOKUP
  state.ok = true;
}

}  // namespace

bool loadWebkit(std::string& error) {
  static std::once_flag once;
  Loaded& state = loaded();
  // Concurrent callers wait here for the first load to finish, and a failed load is not tried
  // again.
  std::call_once(once, [&state] { load(state); });
  error = state.error;
  return state.ok;
}

const WebKitFunctions& wk() { return loaded().functions; }

std::string loadedWebkitFolder() {
  // RTLD_NOLOAD finds the library only if it is already loaded, yet still adds a reference, which
  // the dlclose below gives back.
  void* library = dlopen(kWebkitLibraryName, RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return {};
  void* symbol = dlsym(library, "webkit_web_view_new");
  Dl_info info{};
  std::string path;
  if (symbol != nullptr && dladdr(symbol, &info) != 0 && info.dli_fname != nullptr) {
    path = info.dli_fname;
  }
  dlclose(library);
  // Only an absolute path is cut: /usr/lib/libx.so gives /usr/lib.
  if (path.empty() || path.front() != '/') return {};
  return path.substr(0, path.find_last_of('/'));
}

}  // namespace kestavo::gtk
