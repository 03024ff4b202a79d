#include "platform/gtk/disk_room_watch.h"

#include <sys/statvfs.h>

#include <utility>

#include "platform/gtk/webkit_library.h"

namespace kestavo::gtk {

std::optional<unsigned long long> freeBytesOf(const std::string& folder) {
  struct statvfs fs {};
  if (statvfs(folder.c_str(), &fs) != 0) return std::nullopt;
  return static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
}

DiskRoomWatch::DiskRoomWatch(std::string folder, WebKitUserContentManager* content,
                             std::string pageOriginPattern)
    : folder_(std::move(folder)),
      content_(content),
      pageOriginPattern_(std::move(pageOriginPattern)) {
  g_object_ref(content_);
  // A folder whose room cannot be read counts as roomy: the page is never stopped on a guess.
  if (const auto free = freeBytesOf(folder_)) room_ = judgeDiskRoom(*free);
  setLoadScript(room_);
  // A system call every half second costs nothing noticeable; the page is told only of changes.
  source_ = g_timeout_add(kDiskRoomCheckIntervalMs, &DiskRoomWatch::onCheck, this);
}

DiskRoomWatch::~DiskRoomWatch() {
  if (source_ != 0) g_source_remove(source_);
  if (loadScript_ != nullptr) wk().webkit_user_script_unref(loadScript_);
  g_object_unref(content_);
}

gboolean DiskRoomWatch::onCheck(gpointer data) {
  static_cast<DiskRoomWatch*>(data)->check();
  return G_SOURCE_CONTINUE;
}

void DiskRoomWatch::check() {
  const auto free = freeBytesOf(folder_);
  if (!free) return;
  const DiskRoom room = judgeDiskRoom(*free);
  if (room == room_) return;
  room_ = room;
  setLoadScript(room);
  if (view_ != nullptr) {
    const std::string script = diskRoomPageScript(room);
    // The page's own world, where its storage code reads the value.
    wk().webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr,
                                             nullptr, nullptr);
  }
}

// The script every later load of the page starts with.
void DiskRoomWatch::setLoadScript(const DiskRoom& room) {
  if (loadScript_ != nullptr) {
    wk().webkit_user_content_manager_remove_script(content_, loadScript_);
    wk().webkit_user_script_unref(loadScript_);
  }
  const gchar* const pageOriginOnly[] = {pageOriginPattern_.c_str(), nullptr};
  loadScript_ = wk().webkit_user_script_new(
      diskRoomPageScript(room).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, pageOriginOnly, nullptr);
  wk().webkit_user_content_manager_add_script(content_, loadScript_);
}

}  // namespace kestavo::gtk
