// The program's error dialogs: no owner window, the error icon, and a run that a stop signal
// ends as the close box would.
#pragma once

#include <gtk/gtk.h>

#include <string>

namespace kestavo::gtk {

// A modal error dialog with an OK button, `title` on its window and `heading` as its text.
GtkWidget* newErrorDialog(const char* title, const char* heading);

// Runs the dialog until it is closed, or until a stop signal comes, then destroys it.
void runErrorDialog(GtkWidget* dialog);

// Shows `message` in an error dialog with no owner window and waits until it is closed.
void runStartupErrorDialog(const std::string& message);

}  // namespace kestavo::gtk
