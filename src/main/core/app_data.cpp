#include "core/app_data.h"

#include <glib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace kestavo {
namespace fs = std::filesystem;

namespace {

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  return g_get_home_dir();
}

}  // namespace

FolderResult resolveAppDataFolder(std::string_view identifier) {
  fs::path base;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    std::string home = homeFolder();
    if (home.empty() || !fs::path(home).is_absolute()) {
      return {Status::failure("the home folder cannot be resolved"), {}};
    }
    base = fs::path(home) / ".local" / "share";
  }
  return {Status::success(), (base / std::string(identifier)).string()};
}

Status ensureFolder(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) return Status::failure("failed to create folder " + path + ": " + ec.message());
  if (!fs::is_directory(path, ec)) {
    return Status::failure("failed to create folder " + path + ": not a folder");
  }
  return Status::success();
}

Status ensurePrivateFolder(const std::string& path) {
  const fs::path folder(path);
  if (folder.has_parent_path()) {
    if (Status parents = ensureFolder(folder.parent_path().string()); !parents) return parents;
  }
  // Made private from the start: the umask would leave it open to every user.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    return Status::failure("failed to create folder " + path + ": " + std::strerror(errno));
  }
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return Status::failure("failed to create folder " + path + ": not a folder");
  }
  // A folder an earlier version made with the umask. Where the file system has no
  // modes to change, the start goes on as before.
  if ((info.st_mode & 077) != 0) chmod(path.c_str(), 0700);
  return Status::success();
}

FolderResult appDataFolder(std::string_view identifier) {
  FolderResult r = resolveAppDataFolder(identifier);
  if (!r.status) return r;
  r.status = ensurePrivateFolder(r.path);
  return r;
}

FolderResult downloadsFolder() {
  std::string path;
  if (const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD); dir && *dir) {
    path = dir;
  } else {
    std::string home = homeFolder();
    if (home.empty()) return {Status::failure("the home folder cannot be resolved"), {}};
    path = (fs::path(home) / "Downloads").string();
  }
  return {Status::success(), path};
}

}  // namespace kestavo
