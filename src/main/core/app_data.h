// Per-user folders of the program.
#pragma once

#include <string>
#include <string_view>

#include "base/status.h"

namespace kestavo {

struct FolderResult {
  Status status;
  std::string path;
  // Set when the folder is there but must not be used (another user's, or open to others for
  // good): what the user is told, in Polish, naming the folder.
  std::string userMessage;
};

// $XDG_DATA_HOME (when set and absolute) or $HOME/.local/share, joined with the
// identifier. Only resolves; creates nothing.
FolderResult resolveAppDataFolder(std::string_view identifier);

// Creates the folder with every missing parent; a plain file in the way fails.
Status ensureFolder(const std::string& path);

// Creates the folder (missing parents as ensureFolder does) readable by the user
// alone, and narrows an existing one that others may enter to 0700. A folder (or a
// link to one) owned by another user, or one that stays open to others, is refused.
FolderResult ensurePrivateFolder(const std::string& path);

// Resolves appDataFolder and makes it private (ensurePrivateFolder).
FolderResult appDataFolder(std::string_view identifier);

// The user's Downloads folder (XDG, else $HOME/Downloads). Only resolves; a
// start of the program creates nothing outside appDataFolder.
FolderResult downloadsFolder();

}  // namespace kestavo
