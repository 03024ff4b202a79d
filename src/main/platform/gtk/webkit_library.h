// WebKitGTK is opened at run time rather than linked: loading and relocating it
// takes longer than the toolkit needs to put the window on screen, so the
// window is shown first and the web engine is loaded behind it.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace kestavo::gtk {

// Every WebKitGTK and JavaScriptCore function the backend calls.
#define KESTAVO_WEBKIT_FUNCTIONS(X)                                         \
  X(webkit_application_info_new)                                            \
  X(webkit_application_info_set_name)                                       \
  X(webkit_application_info_set_version)                                    \
  X(webkit_application_info_unref)                                          \
  X(webkit_automation_session_set_application_info)                         \
  X(webkit_download_cancel)                                                 \
  X(webkit_download_set_allow_overwrite)                                    \
  X(webkit_download_set_destination)                                        \
  X(webkit_navigation_action_get_navigation_type)                           \
  X(webkit_navigation_action_get_request)                                   \
  X(webkit_navigation_action_is_user_gesture)                               \
  X(webkit_navigation_policy_decision_get_navigation_action)                \
  X(webkit_policy_decision_ignore)                                          \
  X(webkit_policy_decision_use)                                             \
  X(webkit_script_message_reply_ref)                                        \
  X(webkit_script_message_reply_return_error_message)                       \
  X(webkit_script_message_reply_return_value)                               \
  X(webkit_script_message_reply_unref)                                      \
  X(webkit_settings_new_with_settings)                                      \
  X(webkit_uri_request_get_uri)                                             \
  X(webkit_uri_scheme_request_finish_with_response)                         \
  X(webkit_uri_scheme_request_get_uri)                                      \
  X(webkit_uri_scheme_response_new)                                         \
  X(webkit_uri_scheme_response_set_content_type)                            \
  X(webkit_uri_scheme_response_set_http_headers)                            \
  X(webkit_uri_scheme_response_set_status)                                  \
  X(webkit_user_content_manager_add_script)                                 \
  X(webkit_user_content_manager_new)                                        \
  X(webkit_user_content_manager_register_script_message_handler_in_world)   \
  X(webkit_user_content_manager_register_script_message_handler_with_reply) \
  X(webkit_user_content_manager_remove_script)                              \
  X(webkit_user_script_new)                                                 \
  X(webkit_user_script_new_for_world)                                       \
  X(webkit_user_script_unref)                                               \
  X(webkit_web_context_new_with_website_data_manager)                       \
  X(webkit_web_context_register_uri_scheme)                                 \
  X(webkit_web_context_set_automation_allowed)                              \
  X(webkit_web_context_set_preferred_languages)                             \
  X(webkit_web_view_evaluate_javascript)                                    \
  X(webkit_web_view_get_type)                                               \
  X(webkit_web_view_get_uri)                                                \
  X(webkit_web_view_load_uri)                                               \
  X(webkit_web_view_set_background_color)                                   \
  X(webkit_web_view_try_close)                                              \
  X(webkit_website_data_manager_new)                                        \
  X(jsc_value_get_context)                                                  \
  X(jsc_value_is_object)                                                    \
  X(jsc_value_is_string)                                                    \
  X(jsc_value_is_undefined)                                                 \
  X(jsc_value_new_from_json)                                                \
  X(jsc_value_new_undefined)                                                \
  X(jsc_value_object_get_property)                                          \
  X(jsc_value_to_json)                                                      \
  X(jsc_value_to_string)

struct WebKitFunctions {
#define KESTAVO_WEBKIT_FIELD(name) decltype(&::name) name = nullptr;
  KESTAVO_WEBKIT_FUNCTIONS(KESTAVO_WEBKIT_FIELD)
#undef KESTAVO_WEBKIT_FIELD
};

// The library's file name as the dynamic loader looks it up.
inline constexpr const char* kWebkitLibraryName = "libwebkit2gtk-4.1.so.0";

// Opens the library and looks up every function; on failure `error` says why.
// Only the first call loads; later ones give the same answer.
bool loadWebkit(std::string& error);

// The functions; only valid after loadWebkit succeeded.
const WebKitFunctions& wk();

// The folder of the loaded library, or empty when it is not loaded (yet).
std::string loadedWebkitFolder();

}  // namespace kestavo::gtk
