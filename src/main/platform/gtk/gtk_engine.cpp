// Linux backend: one GTK 3 window holding a WebKitGTK 4.1 web view.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/bridge_dispatcher.h"
#include "core/date_locale.h"
#include "core/launch_environment.h"
#include "core/stop_signals.h"
#include "engine.h"
#include "platform/gtk/bridge_message_handler.h"
#include "platform/gtk/disk_room_watch.h"
#include "platform/gtk/downloads.h"
#include "platform/gtk/missing_runtime_dialog.h"
#include "platform/gtk/page_scheme.h"
#include "platform/gtk/preloader_splash.h"
#include "platform/gtk/runtime_probe.h"
#include "platform/gtk/startup_error_dialog.h"
#include "platform/gtk/webkit_library.h"
#include "platform/gtk/window_fit.h"
#include "platform/gtk/window_icon.h"

namespace kestavo {
namespace {

using gtk::loadWebkit;
using gtk::wk;

// Test build only: lets an end-to-end test point the runtime probe at another
// folder to act out a machine without WebKit's helper processes.
constexpr const char* kAutomationHelperFolderVariable = "KESTAVO_E2E_WEBKIT_HELPER_DIR";

// Also the application identifier, but kept apart from it: the identifier names the data folder.
constexpr const char* kDesktopId = "pl.kestavo.app";

constexpr const char* kCpuRasterisationVariable = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";
constexpr const char* kToolkitGlVariable = "GDK_GL";
constexpr const char* kCompositingOffVariable = "WEBKIT_DISABLE_COMPOSITING_MODE";

std::string cssColor(const config::Rgba& c) {
  char text[32];
  g_snprintf(text, sizeof text, "rgba(%u,%u,%u,%.3f)", c.r, c.g, c.b, c.a / 255.0);
  return text;
}

GdkRGBA gdkColor(const config::Rgba& c) {
  return GdkRGBA{c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0};
}

// The id this display's kind of desktop understands: an activation token on
// Wayland, a start-up notification id on X11; the other one where only it came.
std::string launcherId(const PresentRequest& request) {
  GdkDisplay* display = gdk_display_get_default();
  const bool wayland =
      display != nullptr && g_str_has_prefix(G_OBJECT_TYPE_NAME(display), "GdkWayland");
  const std::string& preferred = wayland ? request.activationToken : request.startupId;
  const std::string& other = wayland ? request.startupId : request.activationToken;
  return preferred.empty() ? other : preferred;
}

// A start-up notification id ends in "_TIME" and the launch's X server time; a
// window manager raises a window only for a time that recent.
guint32 launchTime(const std::string& id) {
  const std::size_t mark = id.rfind("_TIME");
  if (mark == std::string::npos) return GDK_CURRENT_TIME;
  const std::string digits = id.substr(mark + 5);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
    return GDK_CURRENT_TIME;
  }
  return static_cast<guint32>(std::strtoul(digits.c_str(), nullptr, 10));
}

class GtkEngine final : public Engine {
 public:
  explicit GtkEngine(bool automation) : automation_(automation) {}

  ~GtkEngine() override {
    if (window_ != nullptr) gtk_widget_destroy(window_);
    g_clear_object(&context_);
  }

  Status createEventLoop() override {
    // GTK would otherwise switch the whole process to the user's locale, and
    // with it how the C library prints and parses numbers.
    gtk_disable_setlocale();
    // Only the date picker's month and day names and the toolkit's own dialog texts
    // follow a locale: Polish where the system has it, English otherwise.
    usePolishLocale();
    // The desktop entry's name: GTK takes the Wayland app id from it.
    g_set_prgname(kDesktopId);
    chooseRendering();
    // gtk_init would end the process by itself without a display.
    if (!gtk_init_check(nullptr, nullptr)) {
      const gchar* display = gdk_get_display_arg_name();
      return Status::failure(std::string("cannot open display") + (display != nullptr && *display
                                                                       ? std::string(": ") + display
                                                                       : std::string()));
    }
    // The X11 class too, so that docks match the window to the entry; GTK's start-up
    // would otherwise set it to the name with a capital first letter.
    gdk_set_program_class(kDesktopId);
    loopReady_ = true;
    return Status::success();
  }

  // Where GL is software only, the web processes (which inherit this) paint pages on the CPU,
  // and GTK does without GL: its start opens no GL (the software one alone takes longer to load
  // than the rest of GTK), and the web view hands its frames to the window without a round
  // through the software GL, which made every frame several times slower. A machine with a
  // GPU keeps both; a value set by the user stays. Set before any other thread runs; a browser
  // opened for a link does not get them. The test build chooses the same, so that its tests
  // see what the user gets.
  void chooseRendering() const {
    if (glIsSoftwareOnly(gtk::graphicsFacts())) {
      setOwnEnvironmentDefault(kCpuRasterisationVariable, "1");
      setOwnEnvironmentDefault(kToolkitGlVariable, "disable");
    }
    // Without GTK's GL the engine cannot composite on the GPU: told so, it does not try (and
    // warns of nothing).
    const gchar* toolkitGl = g_getenv(kToolkitGlVariable);
    if (toolkitGl != nullptr && toolkitGlSwitchedOff(toolkitGl)) {
      setOwnEnvironmentDefault(kCompositingOffVariable, "1");
    }
  }

  bool webRuntimeAvailable() override {
    if (automation_) {
      const gchar* override = g_getenv(kAutomationHelperFolderVariable);
      if (override != nullptr && *override != '\0') return gtk::webkitHelpersPresent(override);
    }
    for (const std::string& folder : gtk::webkitHelperFolders()) {
      if (gtk::webkitHelpersPresent(folder)) return true;
    }
    return false;
  }

  void showMissingRuntimeDialog() override {
    if (loopReady_) gtk::runMissingRuntimeDialog();
  }

  void showStartupError(const std::string& message) override {
    if (loopReady_) gtk::runStartupErrorDialog(message);
  }

  Status createMainWindow(const config::ShellConfiguration& config,
                          const PageServices& services) override {
    if (!loopReady_) return Status::failure("the event loop has not been created");
    if (window_ != nullptr) return Status::failure("the main window already exists");
    services_ = services;
    if (!config.productName.empty()) g_set_application_name(config.productName.c_str());

    // The window goes on screen first, showing the page's pre-loader drawn here;
    // the web engine is loaded behind it.
    buildWindow(config.window);
    // Decoding and scaling the logo takes a while; it runs beside the web
    // engine's loading and the web view's creation instead of before them.
    IconJob icons = startIconJob();
    std::string unloadable;
    Status made = loadWebkit(unloadable) ? Status::success() : Status::failure(unloadable);
    if (made) made = createContext();
    if (made) made = createWebView(config, pageScripts());
    if (!made) {
      finishIconJob(icons, nullptr);
      return made;
    }
    // The web process starts with the load; the view is attached while it boots.
    const std::string start = std::string(config::kPageOrigin) + "/" + config.window.startPage;
    wk().webkit_web_view_load_uri(view_, start.c_str());
    attachWebView();
    finishIconJob(icons, GTK_WINDOW(window_));
    return Status::success();
  }

  void presentMainWindow(const PresentRequest& request) override {
    if (window_ == nullptr) return;
    GtkWindow* window = GTK_WINDOW(window_);
    // The other start's launcher id: the desktop ends its launch feedback and
    // lets the window come forward as that launch asked.
    const std::string id = launcherId(request);
    if (!id.empty()) gtk_window_set_startup_id(window, id.c_str());
    gtk_window_present_with_time(window, launchTime(id));
  }

  int runEventLoop() override {
    if (window_ == nullptr) return 0;
    // Told to stop (a session's end, a terminal's Ctrl+C): close as the window's
    // close button does, so the web engine still writes out what the page stored. A
    // repeat while the program closes stays blocked and changes nothing.
    const StopSignalWatch stopWatch([this] {
      if (window_ != nullptr) gtk_window_close(GTK_WINDOW(window_));
    });
    gtk_main();
    return 0;
  }

 private:
  // The web context: persistent profile in the data folder, the page scheme,
  // the download handling.
  Status createContext() {
    WebKitWebsiteDataManager* data = nullptr;
    if (services_.dataFolder.empty()) {
      // No folder of our own: the engine keeps the profile in its default place.
      data = wk().webkit_website_data_manager_new(nullptr);
    } else {
      if (g_mkdir_with_parents(services_.dataFolder.c_str(), 0700) != 0) {
        const std::string error = std::strerror(errno);
        return Status::failure("cannot create the web view's data folder " + services_.dataFolder +
                               ": " + error);
      }
      const std::string cache = services_.dataFolder + "/cache";
      data =
          wk().webkit_website_data_manager_new("base-data-directory", services_.dataFolder.c_str(),
                                               "base-cache-directory", cache.c_str(), nullptr);
    }
    context_ = wk().webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    // The interface is Polish whatever the desktop's locale: native fields
    // (dates) and the page's language follow it.
    const gchar* const languages[] = {"pl-PL", "pl", nullptr};
    wk().webkit_web_context_set_preferred_languages(context_, languages);

    gtk::registerPageScheme(context_, config::kPageScheme, services_.serveAsset);
    gtk::saveDownloadsTo(context_, services_.downloadsFolder);
    return Status::success();
  }

  // A content manager holding the bridge's scripts, in the bridge's own world of
  // the top frame, for documents of the page origin only.
  WebKitUserContentManager* pageScripts() {
    WebKitUserContentManager* content = wk().webkit_user_content_manager_new();
    const std::string pageOriginPattern = std::string(config::kPageOrigin) + "/*";
    const gchar* const pageOriginOnly[] = {pageOriginPattern.c_str(), nullptr};
    for (const std::string& source : services_.bridgeScripts) {
      WebKitUserScript* script = wk().webkit_user_script_new_for_world(
          source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, pageOriginOnly, nullptr);
      wk().webkit_user_content_manager_add_script(content, script);
      wk().webkit_user_script_unref(script);
    }
    for (const std::string& source : services_.pageWorldScripts) {
      WebKitUserScript* script = wk().webkit_user_script_new(
          source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, pageOriginOnly, nullptr);
      wk().webkit_user_content_manager_add_script(content, script);
      wk().webkit_user_script_unref(script);
    }
    watchForPagePaint(content);
    // The page refuses a change the engine could not write to disk.
    if (!services_.dataFolder.empty()) {
      diskRoom_ =
          std::make_unique<gtk::DiskRoomWatch>(services_.dataFolder, content, pageOriginPattern);
    }
    return content;
  }

  // The web view with its settings and the bridge; takes `content`.
  Status createWebView(const config::ShellConfiguration& config,
                       WebKitUserContentManager* content) {
    WebKitSettings* viewSettings = wk().webkit_settings_new_with_settings(
        "enable-javascript", TRUE, "enable-developer-extras", FALSE,
        "enable-back-forward-navigation-gestures", FALSE, nullptr);
    view_ = static_cast<WebKitWebView*>(
        g_object_new(wk().webkit_web_view_get_type(), "web-context", context_,
                     "user-content-manager", content, "settings", viewSettings,
                     "is-controlled-by-automation", automation_ ? TRUE : FALSE, nullptr));
    g_object_unref(viewSettings);
    const bool bridged = gtk::connectBridgeMessages(
        content, view_, kBridgeMessageHandler, kBridgeWorld, config.window.label, services_.invoke);
    g_object_unref(content);
    if (!bridged) {
      g_object_ref_sink(view_);
      g_clear_object(&view_);
      return Status::failure("cannot register the page bridge's message handler");
    }
    g_signal_connect(view_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
    // No second web view, whatever the page asks for.
    g_signal_connect(view_, "create", G_CALLBACK(onCreate), nullptr);
    // The drawn pre-loader gives way once the page shows something of its own, or could not.
    g_signal_connect_swapped(view_, "load-failed", G_CALLBACK(onLoadFailed), this);
    g_signal_connect_swapped(view_, "web-process-terminated", G_CALLBACK(onPageNeverPaints), this);
    const GdkRGBA background = gdkColor(config.window.background);
    wk().webkit_web_view_set_background_color(view_, &background);
    if (diskRoom_) diskRoom_->showTo(view_);
    if (automation_) enableAutomation(config);
    return Status::success();
  }

  // Window "main", shown at once with the page's pre-loader drawn in it until the
  // page has painted.
  void buildWindow(const config::WindowSettings& settings) {
    // Decoded and scaled while the window is made and mapped.
    std::future<gtk::PreloaderLogo> logo = startLogoJob(
        std::max(settings.width, settings.minWidth), std::max(settings.height, settings.minHeight));
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(window_);
    gtk_window_set_title(window, settings.title.c_str());
    gtk_window_set_default_size(window, settings.width, settings.height);
    gtk_window_set_resizable(window, settings.resizable ? TRUE : FALSE);
    // The minimum wins over the initial size; a screen too small for it gets
    // the largest window that fits instead.
    gtk::fitWindowToScreen(window, {std::max(settings.width, settings.minWidth),
                                    std::max(settings.height, settings.minHeight)});
    if (settings.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    paintBackground(settings.background);
    g_signal_connect(window_, "destroy", G_CALLBACK(onWindowDestroyed), this);

    gtk::drawPreloaderOn(window_, gdkColor(settings.background));
    gtk_widget_realize(window_);
    gtk::readyPreloaderPaint(window_);
    // The X server fills the window with this colour itself: nothing else
    // paints it before the event loop runs.
    const GdkRGBA background = gdkColor(settings.background);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gdk_window_set_background_rgba(gtk_widget_get_window(window_), &background);
    G_GNUC_END_IGNORE_DEPRECATIONS
    gtk_widget_show(window_);
    gdk_display_flush(gtk_widget_get_display(window_));
    gtk::givePreloaderLogo(window_, logo.get());
    gtk::paintPreloaderNow(window_);
  }

  std::future<gtk::PreloaderLogo> startLogoJob(int width, int height) const {
    auto prepare = [serve = services_.serveAsset, width, height] {
      return gtk::preparePreloaderLogo(logoPng(serve), width, height);
    };
    try {
      return std::async(std::launch::async, std::move(prepare));
    } catch (const std::system_error&) {
      return std::async(std::launch::deferred, std::move(prepare));
    }
  }

  static std::vector<std::uint8_t> logoPng(
      const std::function<config::AssetResponse(const std::string&)>& serve) {
    if (!serve) return {};
    config::AssetResponse logo = serve(std::string(config::kPageOrigin) + "/favicon.png");
    if (logo.status != 200 || logo.contentType != "image/png") return {};
    return std::move(logo.body);
  }

  // Tells the page's first frame from the web view's empty one.
  void watchForPagePaint(WebKitUserContentManager* content) {
    if (!wk().webkit_user_content_manager_register_script_message_handler_in_world(
            content, gtk::kPagePaintedHandler, kBridgeWorld)) {
      return;  // the drawn pre-loader goes at once instead
    }
    g_signal_connect_swapped(
        content, (std::string("script-message-received::") + gtk::kPagePaintedHandler).c_str(),
        G_CALLBACK(onPagePainted), this);
    const std::string pageOriginPattern = std::string(config::kPageOrigin) + "/*";
    const gchar* const pageOriginOnly[] = {pageOriginPattern.c_str(), nullptr};
    WebKitUserScript* script = wk().webkit_user_script_new_for_world(
        gtk::pagePaintedScript(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, pageOriginOnly, nullptr);
    wk().webkit_user_content_manager_add_script(content, script);
    wk().webkit_user_script_unref(script);
  }

  // Leaves the failure to the engine's own handling.
  static gboolean onLoadFailed(gpointer data) {
    onPageNeverPaints(data);
    return FALSE;
  }

  static void onPagePainted(gpointer data) {
    auto* self = static_cast<GtkEngine*>(data);
    if (self->window_ != nullptr && self->view_ != nullptr) {
      gtk::handPreloaderOver(self->window_, GTK_WIDGET(self->view_));
    }
  }

  static void onPageNeverPaints(gpointer data) {
    auto* self = static_cast<GtkEngine*>(data);
    if (self->window_ != nullptr) gtk::endPreloader(self->window_);
  }

  // The web view into the shown window.
  void attachWebView() {
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    // The page (or a WebDriver session ending) asked to close the window.
    g_signal_connect_swapped(view_, "close", G_CALLBACK(gtk_widget_destroy), window_);
    // A close (its button, a stop signal) goes through the page first: it stores what it
    // still holds (a write waiting for the next frame), then the view asks for the close.
    g_signal_connect(window_, "delete-event", G_CALLBACK(onDeleteEvent), this);
    gtk_widget_show(GTK_WIDGET(view_));
    gtk_widget_grab_focus(GTK_WIDGET(view_));
  }

  // Navigations of every frame; responses (downloads among them) keep the
  // engine's own handling.
  static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer data) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      return FALSE;
    }
    auto* self = static_cast<GtkEngine*>(data);
    WebKitNavigationAction* action = wk().webkit_navigation_policy_decision_get_navigation_action(
        reinterpret_cast<WebKitNavigationPolicyDecision*>(decision));
    const gchar* uri =
        wk().webkit_uri_request_get_uri(wk().webkit_navigation_action_get_request(action));
    NavigationRequest request;
    request.url = uri != nullptr ? uri : "";
    request.userLinkClick = wk().webkit_navigation_action_get_navigation_type(action) ==
                                WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
                            wk().webkit_navigation_action_is_user_gesture(action);
    const bool allowed =
        self->services_.allowNavigation && self->services_.allowNavigation(request);
    if (allowed && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
      wk().webkit_policy_decision_use(decision);
    } else {
      wk().webkit_policy_decision_ignore(decision);
    }
    return TRUE;
  }

  static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

  static gboolean onDeleteEvent(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<GtkEngine*>(data);
    if (self->view_ == nullptr) return FALSE;
    if (!self->closing_) {
      self->closing_ = true;
      wk().webkit_web_view_try_close(self->view_);
      // A page that never answers does not keep the window open.
      g_timeout_add(kPageCloseTimeoutMs, G_SOURCE_FUNC(onPageCloseTimeout), self);
    }
    return TRUE;
  }

  static gboolean onPageCloseTimeout(gpointer data) {
    auto* self = static_cast<GtkEngine*>(data);
    if (self->window_ != nullptr) gtk_widget_destroy(self->window_);
    return G_SOURCE_REMOVE;
  }

  static void onWindowDestroyed(GtkWidget*, gpointer data) {
    auto* self = static_cast<GtkEngine*>(data);
    self->window_ = nullptr;
    self->view_ = nullptr;
    if (self->diskRoom_) self->diskRoom_->showTo(nullptr);
    if (gtk_main_level() > 0) gtk_main_quit();
  }

  // Shown until the page paints, so nothing flashes white.
  void paintBackground(const config::Rgba& color) {
    GtkCssProvider* css = gtk_css_provider_new();
    const std::string rule = "window { background-color: " + cssColor(color) + "; }";
    gtk_css_provider_load_from_data(css, rule.c_str(), -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window_), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
  }

  // The logo the page uses as its icon, so both always match.
  using IconJob = std::future<GList*>;

  IconJob startIconJob() {
    auto decode = [serve = services_.serveAsset]() -> GList* {
      if (!serve) return nullptr;
      const config::AssetResponse logo = serve(std::string(config::kPageOrigin) + "/favicon.png");
      if (logo.status != 200 || logo.contentType != "image/png") return nullptr;
      return gtk::logoIcons(logo.body);
    };
    try {
      return std::async(std::launch::async, decode);
    } catch (const std::system_error&) {
      // No thread to spare: decode when the icon is needed.
      return std::async(std::launch::deferred, decode);
    }
  }

  // Waits for the icons and puts them on `window` (null: only frees them).
  static void finishIconJob(IconJob& job, GtkWindow* window) {
    if (!job.valid()) return;
    GList* icons = job.get();
    if (window != nullptr) {
      gtk::setWindowIcons(window, icons);
    } else {
      g_list_free_full(icons, g_object_unref);
    }
  }

  void enableAutomation(const config::ShellConfiguration& config) {
    wk().webkit_web_context_set_automation_allowed(context_, TRUE);
    productName_ = config.productName;
    productVersion_ = config.version;
    g_signal_connect(context_, "automation-started", G_CALLBACK(onAutomationStarted), this);
  }

  static void onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session,
                                  gpointer data) {
    auto* self = static_cast<GtkEngine*>(data);
    WebKitApplicationInfo* info = wk().webkit_application_info_new();
    wk().webkit_application_info_set_name(info, self->productName_.c_str());
    guint major = 0, minor = 0, micro = 0;
    std::sscanf(self->productVersion_.c_str(), "%u.%u.%u", &major, &minor, &micro);
    wk().webkit_application_info_set_version(info, major, minor, micro);
    wk().webkit_automation_session_set_application_info(session, info);
    wk().webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(onCreateWebView), self);
  }

  // The session drives our one window; it never gets a second one.
  static WebKitWebView* onCreateWebView(WebKitAutomationSession*, gpointer data) {
    return static_cast<GtkEngine*>(data)->view_;
  }

  bool automation_;
  bool loopReady_ = false;
  PageServices services_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  // Set once a close went to the page (see onDeleteEvent).
  bool closing_ = false;
  static constexpr guint kPageCloseTimeoutMs = 2000;
  WebKitWebContext* context_ = nullptr;
  std::unique_ptr<gtk::DiskRoomWatch> diskRoom_;
  std::string productName_;
  std::string productVersion_;
};

}  // namespace

std::unique_ptr<Engine> makePlatformEngine(bool automation) {
  return std::make_unique<GtkEngine>(automation);
}

}  // namespace kestavo
