// Commands the page may send over the bridge. Everything not listed is refused
// before any service sees it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"

namespace kestavo::config {

struct CommandGrant {
  bool localOnly = true;                    // the page must come from the page origin
  std::vector<std::string> windowPatterns;  // fnmatch patterns on the window label
};

class CommandAllowList {
 public:
  // The program's fixed list.
  static CommandAllowList standard();

  CommandAllowList() = default;
  void grant(std::string command, CommandGrant grant);

  // Allowed, or failure "Command <name> not allowed by ACL".
  Status check(std::string_view command, std::string_view windowLabel, bool isLocalOrigin) const;

  bool contains(std::string_view command) const;
  std::size_t size() const { return entries_.size(); }
  std::vector<std::string> commands() const;  // sorted

 private:
  struct Entry {
    std::string command;
    CommandGrant grant;
  };
  const Entry* find(std::string_view command) const;
  std::vector<Entry> entries_;  // sorted by command
};

}  // namespace kestavo::config
