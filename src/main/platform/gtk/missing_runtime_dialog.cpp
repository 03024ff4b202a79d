#include "platform/gtk/missing_runtime_dialog.h"

#include <gtk/gtk.h>

#include <string>

#include "core/stop_signals.h"
#include "core/url_launcher.h"

namespace kestavo::gtk {
namespace {

gboolean onActivateLink(GtkLabel*, const gchar* uri, gpointer) {
  // Nothing useful can be shown if the browser does not start; the dialog stays.
  makeSystemUrlLauncher()->launch(uri, [](Status) {});
  return TRUE;
}

}  // namespace

void runMissingRuntimeDialog() {
  GtkWidget* dialog =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s",
                             "Could not find the WebKitGTK Runtime.");
  gtk_window_set_title(GTK_WINDOW(dialog), "Error");
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  // GTK 3 no longer shows the message type's icon by itself.
  GtkWidget* icon = gtk_image_new_from_icon_name("dialog-error", GTK_ICON_SIZE_DIALOG);
  gtk_widget_set_valign(icon, GTK_ALIGN_START);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(dialog), icon);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gtk_widget_show(icon);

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
  gtk_widget_show(details);

  // Told to stop, it closes as its close box would.
  const StopSignalWatch stopWatch(
      [dialog] { gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_DELETE_EVENT); });
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  // Let the window system see the dialog go before the process ends.
  while (gtk_events_pending()) gtk_main_iteration();
}

}  // namespace kestavo::gtk
