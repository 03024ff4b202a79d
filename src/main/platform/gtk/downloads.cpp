/*
 * Gives each download started in a web context a destination without asking the user.
 * saveDownloadsTo settles the folder and connects to the context; onDownloadStarted then hooks
 * every new download, and onDecideDestination picks a free name from the one the engine suggests.
 * Both handlers are passed the same DownloadTarget.
 */
#include "platform/gtk/downloads.h"

#include <glib/gstdio.h>

#include "core/download_names.h"
#include "platform/gtk/webkit_library.h"

namespace kestavo::gtk {
namespace {

struct DownloadTarget {
  std::string folder;
};

gboolean onDecideDestination(WebKitDownload* download, const gchar* suggestedName, gpointer data) {
  const auto* target = static_cast<const DownloadTarget*>(data);
  g_mkdir_with_parents(target->folder.c_str(), 0755);
  const std::string path =
      firstFreeDownloadPath(target->folder, safeDownloadName(suggestedName ? suggestedName : ""),
                            [](const std::string& candidate) {
                              // G_FILE_TEST_EXISTS follows links and reports a dangling one as
                              // absent, so the second test counts its name as taken too.
                              return g_file_test(candidate.c_str(), G_FILE_TEST_EXISTS) ||
                                     g_file_test(candidate.c_str(), G_FILE_TEST_IS_SYMLINK);
                            });
  g_autofree gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  // Without a URI there is no destination to set, so the download is cancelled; TRUE marks the
  // signal as handled.
  if (uri == nullptr) {
    wk().webkit_download_cancel(download);
    return TRUE;
  }
  // Should the name be taken between our check and the write, fail rather
  // than replace the other file.
  wk().webkit_download_set_allow_overwrite(download, FALSE);
  wk().webkit_download_set_destination(download, uri);
  return TRUE;
}

void onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(onDecideDestination), data);
}

}  // namespace

void saveDownloadsTo(WebKitWebContext* context, const std::string& folder) {
  std::string chosen = folder;
  if (chosen.empty()) {
    // Never a relative or root path: fall back to the user's own folders.
    const gchar* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    chosen = downloads != nullptr ? downloads : g_get_home_dir();
  }
  // Owned by the signal connection, whose destroy callback deletes it; the download handlers only
  // borrow the pointer.
  auto* target = new DownloadTarget{chosen};
  g_signal_connect_data(
      context, "download-started", G_CALLBACK(onDownloadStarted), target,
      [](gpointer data, GClosure*) { delete static_cast<DownloadTarget*>(data); },
      GConnectFlags(0));
}

}  // namespace kestavo::gtk
