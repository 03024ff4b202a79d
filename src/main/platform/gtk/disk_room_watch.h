// Keeps the page told whether the data folder's file system has the room the web engine needs
// (core/disk_room.h): set before the page's code runs at each load, and again within a check
// interval of any change while the program runs.
#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "core/disk_room.h"

namespace kestavo::gtk {

class DiskRoomWatch {
 public:
  // Puts the value as it stands into `content`'s scripts for every load of the page origin
  // (`pageOriginPattern`) and starts the periodic check of `folder`.
  DiskRoomWatch(std::string folder, WebKitUserContentManager* content,
                std::string pageOriginPattern);
  ~DiskRoomWatch();
  DiskRoomWatch(const DiskRoomWatch&) = delete;
  DiskRoomWatch& operator=(const DiskRoomWatch&) = delete;

  // The view whose loaded page is told of each change.
  void showTo(WebKitWebView* view) { view_ = view; }

 private:
  static gboolean onCheck(gpointer data);
  void check();
  void setLoadScript(const DiskRoom& room);

  std::string folder_;
  WebKitUserContentManager* content_;
  std::string pageOriginPattern_;
  WebKitWebView* view_ = nullptr;
  WebKitUserScript* loadScript_ = nullptr;
  DiskRoom room_;
  guint source_ = 0;
};

// Bytes free to the user on the file system holding `folder`; nothing when it cannot be read.
std::optional<unsigned long long> freeBytesOf(const std::string& folder);

}  // namespace kestavo::gtk
