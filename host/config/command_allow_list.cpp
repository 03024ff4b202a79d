/*
 * Decides whether a command from the page may go on to a service. standard() expands a fixed table
 * of services and commands into full names and passes each to grant(), which keeps the entries
 * sorted. check() looks a name up by binary search, then tests the page's origin and the window's
 * label against the grant. Anything without a matching entry is refused.
 */
#include "config/command_allow_list.h"

#include <fnmatch.h>

#include <algorithm>
#include <array>
#include <utility>

namespace kestavo::config {
namespace {

struct ServiceCommands {
  const char* service;
  std::initializer_list<const char*> commands;
};

// What is left out matters as much: nothing of "fs" or "http", no window
// command that moves, resizes, closes or re-styles, and no opener open_path.
const std::array<ServiceCommands, 11>& grantedCommands() {
  // Static, so that the returned reference and the arrays behind the initializer lists stay valid
  // after the call.
  static const std::array<ServiceCommands, 11> table{{
      {"app",
       {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
        "shell_version", "supports_multiple_windows", "version"}},
      {"deep-link", {"get_current"}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}},
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"menu",
       {"append",
        "create_default",
        "get",
        "insert",
        "is_checked",
        "is_enabled",
        "items",
        "new",
        "popup",
        "prepend",
        "remove",
        "remove_at",
        "set_accelerator",
        "set_as_app_menu",
        "set_as_help_menu_for_nsapp",
        "set_as_window_menu",
        "set_as_windows_menu_for_nsapp",
        "set_checked",
        "set_enabled",
        "set_icon",
        "set_text",
        "text"}},
      {"opener", {"open_url", "reveal_item_in_dir"}},
      {"path",
       {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
        "resolve_directory"}},
      {"resources", {"close"}},
      {"tray",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
        "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path",
        "set_title", "set_tooltip", "set_visible"}},
      {"webview",
       {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
      {"window",
       {"activity_name",      "available_monitors", "current_monitor", "cursor_position",
        "get_all_windows",    "inner_position",     "inner_size",      "internal_toggle_maximize",
        "is_always_on_top",   "is_closable",        "is_decorated",    "is_enabled",
        "is_focused",         "is_fullscreen",      "is_maximizable",  "is_maximized",
        "is_minimizable",     "is_minimized",       "is_resizable",    "is_visible",
        "monitor_from_point", "outer_position",     "outer_size",      "primary_monitor",
        "scale_factor",       "scene_identifier",   "theme",           "title"}},
  }};
  return table;
}

bool globMatch(const std::string& pattern, std::string_view text) {
  // fnmatch works on C strings and would see only the part before a NUL, so a label holding one
  // matches no pattern.
  if (text.find('\0') != std::string_view::npos) return false;
  // With flags 0, "*" also matches slashes and a leading dot. A non-zero result covers both a
  // mismatch and an fnmatch error, so either one refuses.
  return fnmatch(pattern.c_str(), std::string(text).c_str(), 0) == 0;
}

}  // namespace

CommandAllowList CommandAllowList::standard() {
  CommandAllowList list;
  for (const auto& service : grantedCommands()) {
    for (const char* command : service.commands) {
      // Builds names such as "plugin:app|version". These grants hold for any window label without
      // a NUL, but only for a local origin.
      list.grant(std::string("plugin:") + service.service + "|" + command,
                 CommandGrant{true, {"*"}});
    }
  }
  return list;
}

void CommandAllowList::grant(std::string command, CommandGrant grant) {
  // Finds the place where the command is or belongs. Inserting there keeps entries_ sorted, which
  // both binary searches depend on.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), command,
                             [](const Entry& e, const std::string& c) { return e.command < c; });
  if (it != entries_.end() && it->command == command) {
    // A second grant for the same command replaces the first; window patterns are not merged.
    it->grant = std::move(grant);
    return;
  }
  entries_.insert(it, Entry{std::move(command), std::move(grant)});
}

// The pointer leads into entries_, so a later grant() can invalidate it.
const CommandAllowList::Entry* CommandAllowList::find(std::string_view command) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), command,
                             [](const Entry& e, std::string_view c) { return e.command < c; });
  // lower_bound gives the first entry not below the name, which need not be equal: in the standard
  // list "plugin:app|nam" lands on "plugin:app|name".
  if (it == entries_.end() || it->command != command) return nullptr;
  return &*it;
}

// Ignores origin and label, so check() can still refuse a command that is contained here.
bool CommandAllowList::contains(std::string_view command) const { return find(command) != nullptr; }

std::vector<std::string> CommandAllowList::commands() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e.command);
  return out;
}

Status CommandAllowList::check(std::string_view command, std::string_view windowLabel,
                               bool isLocalOrigin) const {
  const Entry* entry = find(command);
  // The null test comes first and guards the accesses after it. A grant with an empty pattern list
  // matches no window and so refuses the command everywhere.
  bool allowed = entry != nullptr && (isLocalOrigin || !entry->grant.localOnly) &&
                 std::any_of(entry->grant.windowPatterns.begin(), entry->grant.windowPatterns.end(),
                             [&](const std::string& p) { return globMatch(p, windowLabel); });
  if (allowed) return Status::success();
  // The message is the same whether the name, the origin or the label failed.
  return Status::failure("Command " + std::string(command) + " not allowed by ACL");
}

}  // namespace kestavo::config
