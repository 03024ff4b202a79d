/*
 * Turns requests for a custom URI scheme into calls of an AssetServer and passes the result to
 * WebKit as a stream with status and headers. registerPageScheme moves the callable to the heap,
 * where answer reads it through the user data until WebKit runs the destroy callback. The calls go
 * through the wk() table, so loadWebkit must have succeeded first.
 */
#include "platform/gtk/page_scheme.h"

#include <libsoup/soup.h>

#include <utility>
#include <vector>

#include "platform/gtk/webkit_library.h"

namespace kestavo::gtk {
namespace {

void answer(WebKitURISchemeRequest* request, gpointer data) {
  const auto& serve = *static_cast<const AssetServer*>(data);
  const gchar* uri = wk().webkit_uri_scheme_request_get_uri(request);
  // A std::string cannot be built from null, so a missing URI is served as an empty one.
  config::AssetResponse asset = serve(uri ? uri : "");

  // The stream owns the body; no copy is shared with the resolver.
  auto* body = new std::vector<std::uint8_t>(std::move(asset.body));
  // Wraps the vector's buffer in place and deletes the vector with the last reference, which may
  // be after this function returns.
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(),
      [](gpointer owned) { delete static_cast<std::vector<std::uint8_t>*>(owned); }, body);
  const gint64 length = static_cast<gint64>(g_bytes_get_size(bytes));
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);

  WebKitURISchemeResponse* response = wk().webkit_uri_scheme_response_new(stream, length);
  g_object_unref(stream);
  wk().webkit_uri_scheme_response_set_status(response, static_cast<guint>(asset.status), nullptr);
  if (!asset.contentType.empty()) {
    wk().webkit_uri_scheme_response_set_content_type(response, asset.contentType.c_str());
  }
  // fetch() only sees the type when it is also sent as a header.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Appending keeps repeated names: two entries with one name become two headers.
  for (const auto& [name, value] : asset.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  wk().webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  wk().webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

}  // namespace

void registerPageScheme(WebKitWebContext* context, const char* scheme, AssetServer serve) {
  wk().webkit_web_context_register_uri_scheme(
      context, scheme, answer, new AssetServer(std::move(serve)),
      [](gpointer data) { delete static_cast<AssetServer*>(data); });
}

}  // namespace kestavo::gtk
