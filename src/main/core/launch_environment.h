// What the programs this program launches (a browser for a link) get from it: the
// environment the user gave it, without the variables it set for itself.
#pragma once

#include <gio/gio.h>

#include <string>
#include <vector>

namespace kestavo {

// Sets `name` to `value` in this process's environment, and so for the web engine's helper
// processes started later, unless the user set it already. A value set here is the program's
// own: programs it launches never get it. Call it before other threads run.
void setOwnEnvironmentDefault(const char* name, const char* value);

// The variables setOwnEnvironmentDefault set, in the order it set them.
std::vector<std::string> ownEnvironmentVariables();

// A launch context (new reference) whose environment is this process's without the
// program's own variables.
GAppLaunchContext* newLaunchContext();

}  // namespace kestavo
