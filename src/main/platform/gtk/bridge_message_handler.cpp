/*
 * Turns script messages from a page into BridgeRequests, hands them to the invoker and sends each
 * outcome back as the reply that settles the sender's promise. connectBridgeMessages registers the
 * handler and ties a heap-allocated BridgeEndpoint to its signal; onMessage reads that endpoint
 * for every message. The answer may come after onMessage has returned, so a shared PendingReply
 * holds the reply and its script context until then.
 */
#include "platform/gtk/bridge_message_handler.h"

#include <memory>
#include <utility>

#include "platform/gtk/webkit_library.h"

namespace kestavo::gtk {
namespace {

struct BridgeEndpoint {
  WebKitWebView* view;  // weak: the view outlives its content manager's signals
  std::string windowLabel;
  BridgeInvoker invoke;
};

// Answers the page exactly once; a reply dropped unanswered rejects the promise
// instead of leaving it pending forever.
class PendingReply {
 public:
  // Takes its own references, since the signal's arguments are only lent for the duration of the
  // handler.
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(wk().webkit_script_message_reply_ref(reply)),
        context_(static_cast<JSCContext*>(g_object_ref(context))) {}
  // A copy would release the same two references a second time.
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() {
    if (reply_ != nullptr) finish({false, {}, "the host did not answer the request"});
    g_object_unref(context_);
  }

  void finish(const BridgeResult& result) {
    // A null reply_ marks the request as answered, so a second call does nothing and the
    // destructor adds no error.
    if (reply_ == nullptr) return;
    if (result.ok) {
      // An empty valueJson is a success without a value and reaches the page as null. The
      // conditional yields a temporary string, which the const reference keeps alive to the end of
      // this block.
      const std::string& json = result.valueJson.empty() ? std::string("null") : result.valueJson;
      JSCValue* value = wk().jsc_value_new_from_json(context_, json.c_str());
      if (value == nullptr) value = wk().jsc_value_new_undefined(context_);
      wk().webkit_script_message_reply_return_value(reply_, value);
      g_object_unref(value);
    } else {
      wk().webkit_script_message_reply_return_error_message(reply_, result.error.c_str());
    }
    wk().webkit_script_message_reply_unref(reply_);
    reply_ = nullptr;
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

std::string stringProperty(JSCValue* object, const char* name) {
  JSCValue* value = wk().jsc_value_object_get_property(object, name);
  std::string text;
  if (value != nullptr && wk().jsc_value_is_string(value)) {
    g_autofree gchar* chars = wk().jsc_value_to_string(value);
    if (chars != nullptr) text = chars;
  }
  if (value != nullptr) g_object_unref(value);
  return text;
}

// Falls back to {} when the property is missing, undefined or has no JSON form: a message without
// args yields {}, while args set to null yields the text null.
std::string jsonProperty(JSCValue* object, const char* name) {
  JSCValue* value = wk().jsc_value_object_get_property(object, name);
  std::string json = "{}";
  if (value != nullptr && !wk().jsc_value_is_undefined(value)) {
    g_autofree gchar* chars = wk().jsc_value_to_json(value, 0);
    if (chars != nullptr) json = chars;
  }
  if (value != nullptr) g_object_unref(value);
  return json;
}

gboolean onMessage(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                   gpointer data) {
  const auto* endpoint = static_cast<const BridgeEndpoint*>(data);
  if (!wk().jsc_value_is_object(message)) {
    wk().webkit_script_message_reply_return_error_message(reply, "invalid bridge message");
    return TRUE;
  }
  BridgeRequest request;
  request.key = stringProperty(message, "key");
  request.command = stringProperty(message, "cmd");
  request.argsJson = jsonProperty(message, "args");
  request.windowLabel = endpoint->windowLabel;
  request.origin = originOf(wk().webkit_web_view_get_uri(endpoint->view));

  auto pending = std::make_shared<PendingReply>(reply, wk().jsc_value_get_context(message));
  // The callback shares ownership of the reply: once its last copy is gone without a call,
  // PendingReply's destructor rejects the promise.
  endpoint->invoke(request, [pending](BridgeResult result) { pending->finish(result); });
  return TRUE;
}

}  // namespace

std::string originOf(const char* uri) {
  if (uri == nullptr) return "null";
  g_autoptr(GUri) parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
  // A URI such as about:blank parses but has no host, so it gives "null" as well.
  if (parsed == nullptr || g_uri_get_host(parsed) == nullptr || *g_uri_get_host(parsed) == '\0') {
    return "null";
  }
  std::string origin = g_uri_get_scheme(parsed);
  origin += "://";
  origin += g_uri_get_host(parsed);
  // Appended piece by piece: ":" + std::to_string(...) makes GCC 12 at -O2 give a false
  // -Wrestrict (its bug 105651, std::string's operator+ with a literal).
  if (g_uri_get_port(parsed) != -1) {
    origin += ':';
    origin += std::to_string(g_uri_get_port(parsed));
  }
  return origin;
}

bool connectBridgeMessages(WebKitUserContentManager* manager, WebKitWebView* view, const char* name,
                           const char* world, const std::string& windowLabel,
                           BridgeInvoker invoke) {
  if (!wk().webkit_user_content_manager_register_script_message_handler_with_reply(manager, name,
                                                                                   world)) {
    return false;
  }
  // Allocated only after registration succeeded, so the early return has nothing to free; the
  // signal connection owns it and deletes it when it ends.
  auto* endpoint = new BridgeEndpoint{view, windowLabel, std::move(invoke)};
  g_autofree gchar* signal = g_strconcat("script-message-with-reply-received::", name, nullptr);
  g_signal_connect_data(
      manager, signal, G_CALLBACK(onMessage), endpoint,
      [](gpointer data, GClosure*) { delete static_cast<BridgeEndpoint*>(data); },
      GConnectFlags(0));
  return true;
}

}  // namespace kestavo::gtk
