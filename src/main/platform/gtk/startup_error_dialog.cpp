#include "platform/gtk/startup_error_dialog.h"

#include "core/stop_signals.h"

namespace kestavo::gtk {

GtkWidget* newErrorDialog(const char* title, const char* heading) {
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                             GTK_BUTTONS_OK, "%s", heading);
  gtk_window_set_title(GTK_WINDOW(dialog), title);
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  // GTK 3 no longer shows the message type's icon by itself.
  GtkWidget* icon = gtk_image_new_from_icon_name("dialog-error", GTK_ICON_SIZE_DIALOG);
  gtk_widget_set_valign(icon, GTK_ALIGN_START);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(dialog), icon);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gtk_widget_show(icon);
  return dialog;
}

void runErrorDialog(GtkWidget* dialog) {
  // The stop signals are blocked for the whole program: told to stop, the dialog closes as its
  // close box would.
  const StopSignalWatch stopWatch(
      [dialog] { gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_DELETE_EVENT); });
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  // Let the window system see the dialog go before the process ends.
  while (gtk_events_pending()) gtk_main_iteration();
}

void runStartupErrorDialog(const std::string& message) {
  GtkWidget* dialog = newErrorDialog("Kestavo", "Nie można uruchomić Kestavo");
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", message.c_str());
  runErrorDialog(dialog);
}

}  // namespace kestavo::gtk
