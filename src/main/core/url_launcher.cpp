#include "core/url_launcher.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <unistd.h>

#include "core/launch_environment.h"
#include "core/stop_signals.h"

namespace kestavo {
namespace {

// The handler the user chose for the address's scheme, else the default one for what the
// address names: what g_app_info_launch_default_for_uri picks.
GAppInfo* defaultHandlerFor(const char* url, GError** error) {
  GAppInfo* handler = nullptr;
  gchar* scheme = g_uri_parse_scheme(url);
  if (scheme != nullptr && *scheme != '\0') handler = g_app_info_get_default_for_uri_scheme(scheme);
  g_free(scheme);
  if (handler == nullptr) {
    GFile* file = g_file_new_for_uri(url);
    handler = g_file_query_default_handler(file, nullptr, error);
    g_object_unref(file);
  }
  return handler;
}

// Between fork and exec of a launched program: the signal mask the user gave this program,
// and a session of its own. In this program's process group it would end with it: Ctrl+C or
// a closed terminal would take the user's browser along.
void prepareLaunchedProgram(void*) {
  restoreLaunchSignalMask(nullptr);
  setsid();
}

// Started with the user's environment and signal mask, not the ones this program runs with,
// and outside its process group.
bool launchWithDefaultHandler(const char* url, GError** error) {
  GAppInfo* handler = defaultHandlerFor(url, error);
  if (handler == nullptr) return false;
  GAppLaunchContext* context = newLaunchContext();
  GList uris{const_cast<char*>(url), nullptr, nullptr};
  gboolean launched = FALSE;
  if (G_IS_DESKTOP_APP_INFO(handler)) {
    launched = g_desktop_app_info_launch_uris_as_manager(
        G_DESKTOP_APP_INFO(handler), &uris, context, G_SPAWN_SEARCH_PATH, &prepareLaunchedProgram,
        nullptr, nullptr, nullptr, error);
  } else {
    launched = g_app_info_launch_uris(handler, &uris, context, error);
  }
  g_object_unref(context);
  g_object_unref(handler);
  return launched != FALSE;
}

class GioUrlLauncher : public UrlLauncher {
 public:
  void launch(const std::string& url, std::function<void(Status)> done) override {
    auto* pending = new std::function<void(Status)>(std::move(done));
    // Finding the handler reads the desktop's files: off the main thread.
    GTask* task = g_task_new(nullptr, nullptr, &GioUrlLauncher::finished, pending);
    g_task_set_task_data(task, g_strdup(url.c_str()), g_free);
    g_task_run_in_thread(task, [](GTask* running, gpointer, gpointer data, GCancellable*) {
      GError* error = nullptr;
      if (launchWithDefaultHandler(static_cast<const char*>(data), &error)) {
        g_task_return_boolean(running, TRUE);
      } else if (error != nullptr) {
        g_task_return_error(running, error);
      } else {
        g_task_return_new_error(running, G_IO_ERROR, G_IO_ERROR_FAILED,
                                "failed to open the address");
      }
    });
    g_object_unref(task);
  }

 private:
  static void finished(GObject*, GAsyncResult* result, gpointer data) {
    auto* pending = static_cast<std::function<void(Status)>*>(data);
    GError* error = nullptr;
    Status status = Status::success();
    if (!g_task_propagate_boolean(G_TASK(result), &error)) {
      status = Status::failure(error ? error->message : "failed to open the address");
      g_clear_error(&error);
    }
    (*pending)(status);
    delete pending;
  }
};

}  // namespace

std::shared_ptr<UrlLauncher> makeSystemUrlLauncher() { return std::make_shared<GioUrlLauncher>(); }

}  // namespace kestavo
