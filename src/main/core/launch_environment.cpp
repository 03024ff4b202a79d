/*
 * Records which environment variables the program set for itself and removes them from the context
 * used to launch other programs, so that its own defaults are not passed on.
 */
#include "core/launch_environment.h"

#include <algorithm>
#include <mutex>

namespace kestavo {
namespace {

std::mutex ownLock;
// Hold ownLock while using the returned reference.
std::vector<std::string>& ownVariables() {
  static std::vector<std::string> names;
  return names;
}

}  // namespace

void setOwnEnvironmentDefault(const char* name, const char* value) {
  // A value already present, even an empty one, is kept and not recorded here.
  if (g_getenv(name) != nullptr) return;
  g_setenv(name, value, FALSE);
  const std::lock_guard<std::mutex> hold(ownLock);
  std::vector<std::string>& names = ownVariables();
  if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
}

std::vector<std::string> ownEnvironmentVariables() {
  const std::lock_guard<std::mutex> hold(ownLock);
  return ownVariables();
}

GAppLaunchContext* newLaunchContext() {
  GAppLaunchContext* context = g_app_launch_context_new();
  for (const std::string& name : ownEnvironmentVariables()) {
    g_app_launch_context_unsetenv(context, name.c_str());
  }
  return context;
}

}  // namespace kestavo
