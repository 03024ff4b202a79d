/*
 * Works out the per-user data and Downloads folders and makes the data folder private before
 * handing it out. appDataFolder chains the two halves: resolveAppDataFolder only computes a path
 * from the environment, then ensurePrivateFolder creates it, checks its owner and narrows its
 * mode. Failures travel back in the status, and userMessage is filled in only when the folder's
 * owner or mode rules it out.
 */
#include "core/app_data.h"

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace kestavo {
namespace fs = std::filesystem;

namespace {

// An empty HOME counts as unset. The result may still be empty or relative, so
// resolveAppDataFolder checks it again.
std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  return g_get_home_dir();
}

}  // namespace

FolderResult resolveAppDataFolder(std::string_view identifier) {
  fs::path base;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, since the data would otherwise move with the working
  // directory.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    std::string home = homeFolder();
    if (home.empty() || !fs::path(home).is_absolute()) {
      return {Status::failure("the home folder cannot be resolved"), {}, {}};
    }
    base = fs::path(home) / ".local" / "share";
  }
  // The identifier has to be relative: with an absolute one, the path operator / would drop the
  // base.
  return {Status::success(), (base / std::string(identifier)).string(), {}};
}

Status ensureFolder(const std::string& path) {
  std::error_code ec;
  // The returned bool is no test of success, because it is false for a folder that already
  // existed; ec tells the two apart.
  fs::create_directories(path, ec);
  if (ec) return Status::failure("failed to create folder " + path + ": " + ec.message());
  if (!fs::is_directory(path, ec)) {
    return Status::failure("failed to create folder " + path + ": not a folder");
  }
  return Status::success();
}

FolderResult ensurePrivateFolder(const std::string& path) {
  auto failed = [&path](std::string error, std::string userMessage = {}) {
    return FolderResult{Status::failure(std::move(error)), path, std::move(userMessage)};
  };
  const fs::path folder(path);
  // A bare name has no parent to create. Parents get the ordinary umask modes, as only the last
  // component is made private.
  if (folder.has_parent_path()) {
    if (Status parents = ensureFolder(folder.parent_path().string()); !parents) {
      return failed(parents.error);
    }
  }
  // Made private from the start: the umask would leave it open to every user.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    // EEXIST passes, because the folder is normally there from an earlier run; the checks below
    // judge what was found.
    return failed("failed to create folder " + path + ": " + std::strerror(errno));
  }
  const uid_t user = geteuid();
  const std::string foreign =
      "Folder danych „" + path +
      "” należy do innego użytkownika. Kestavo nie uruchomi się, dopóki ten folder nie będzie "
      "należał do Ciebie.";
  struct stat info {};
  // A link in a folder others may write to could be turned to theirs at any time.
  if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && info.st_uid != user) {
    return failed("the data folder " + path + " is a link owned by another user (uid " +
                      std::to_string(info.st_uid) + ")",
                  foreign);
  }
  // Unlike lstat, stat follows links, so from here on info describes the target. The user's own
  // link is accepted when it leads to a folder.
  if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return failed("failed to create folder " + path + ": not a folder");
  }
  // Another user's folder: they read whatever is stored, and may hold it locked.
  if (info.st_uid != user) {
    return failed("the data folder " + path + " belongs to another user (uid " +
                      std::to_string(info.st_uid) + ")",
                  foreign);
  }
  const std::string notPrivate =
      "Nie można ograniczyć dostępu do folderu danych „" + path +
      "” tylko do Ciebie. Kestavo nie uruchomi się, aby inni użytkownicy nie mogli odczytać "
      "Twoich danych.";
  // A folder an earlier version made with the umask.
  if ((info.st_mode & 077) != 0) {
    // A mode of 0755 gives 0755 & 077 = 055 and comes here, while 0700 gives 0 and skips this.
    // chmod follows a link too, so the target is narrowed.
    if (chmod(path.c_str(), 0700) != 0) {
      return failed("the data folder " + path + " cannot be made private: " + std::strerror(errno),
                    notPrivate);
    }
    // A file system without modes of its own accepts the change and keeps what it had.
    if (stat(path.c_str(), &info) != 0 || (info.st_mode & 077) != 0) {
      // The 07777 mask leaves at most four octal digits, as in "0755", so the text and its
      // terminator fit.
      char mode[8];
      std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
      return failed("the data folder " + path + " stays open to others (mode " + mode +
                        ") after it was made private",
                    notPrivate);
    }
  }
  return {Status::success(), path, {}};
}

FolderResult appDataFolder(std::string_view identifier) {
  FolderResult r = resolveAppDataFolder(identifier);
  if (!r.status) return r;
  return ensurePrivateFolder(r.path);
}

FolderResult downloadsFolder() {
  std::string path;
  if (const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD); dir && *dir) {
    path = dir;
  } else {
    std::string home = homeFolder();
    if (home.empty()) return {Status::failure("the home folder cannot be resolved"), {}, {}};
    path = (fs::path(home) / "Downloads").string();
  }
  return {Status::success(), path, {}};
}

}  // namespace kestavo
