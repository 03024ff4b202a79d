/*
 * Adds a wrapped, clickable label to the shared error box and hands the result to runErrorDialog,
 * which blocks until it closes and then destroys the label with it.
 */
#include "platform/gtk/missing_runtime_dialog.h"

#include <gtk/gtk.h>

#include <string>

#include "core/url_launcher.h"
#include "platform/gtk/startup_error_dialog.h"

namespace kestavo::gtk {
namespace {

gboolean onActivateLink(GtkLabel*, const gchar* uri, gpointer) {
  // Nothing useful can be shown if the browser does not start; the dialog stays.
  makeSystemUrlLauncher()->launch(uri, [](Status) {});
  // TRUE marks the signal as handled; otherwise GTK's default handler would open the same link
  // again.
  return TRUE;
}

}  // namespace

void runMissingRuntimeDialog() {
  GtkWidget* dialog = newErrorDialog("Error", "Could not find the WebKitGTK Runtime.");

  // Escaping keeps the markup valid even if the URL contains an ampersand.
  g_autofree gchar* link = g_markup_printf_escaped(
      "<a href=\"%s\">%s</a>", kWebkitRuntimeDownloadUrl, kWebkitRuntimeDownloadUrl);
  const std::string markup =
      std::string("Make sure it is installed or download it from ") + link +
      "\n\nYou may have it installed on another user account, but it is not available for "
      "this one.";
  GtkWidget* details = gtk_label_new(nullptr);
  gtk_label_set_markup(GTK_LABEL(details), markup.c_str());
  gtk_label_set_line_wrap(GTK_LABEL(details), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(details), 60);
  gtk_label_set_xalign(GTK_LABEL(details), 0.0f);
  g_signal_connect(details, "activate-link", G_CALLBACK(onActivateLink), nullptr);
  GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
  gtk_box_pack_start(GTK_BOX(area), details, FALSE, FALSE, 0);
  // GTK 3 widgets start hidden, and running the dialog does not show children packed into it.
  gtk_widget_show(details);

  runErrorDialog(dialog);
}

}  // namespace kestavo::gtk
