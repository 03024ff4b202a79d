// The error dialog of a start that cannot go on for a reason the user can mend.
#pragma once

#include <string>

namespace kestavo::gtk {

// Shows `message` in an error dialog with no owner window and waits until it is closed.
void runStartupErrorDialog(const std::string& message);

}  // namespace kestavo::gtk
