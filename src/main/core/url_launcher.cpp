#include "core/url_launcher.h"

#include <gio/gio.h>

namespace kestavo {
namespace {

class GioUrlLauncher : public UrlLauncher {
 public:
  void launch(const std::string& url, std::function<void(Status)> done) override {
    auto* pending = new std::function<void(Status)>(std::move(done));
    g_app_info_launch_default_for_uri_async(url.c_str(), nullptr, nullptr,
                                            &GioUrlLauncher::finished, pending);
  }

 private:
  static void finished(GObject*, GAsyncResult* result, gpointer data) {
    auto* pending = static_cast<std::function<void(Status)>*>(data);
    GError* error = nullptr;
    Status status = Status::success();
    if (!g_app_info_launch_default_for_uri_finish(result, &error)) {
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
