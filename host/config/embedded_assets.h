// The table generated from dist/ at build time (library kestavo_assets).
#pragma once

#include <string>
#include <vector>

#include "config/asset_table.h"

namespace kestavo::config {

const EmbeddedAssetTable& embeddedAssets();
// "'sha256-<base64>'" of every .js file, sorted.
const std::vector<std::string>& embeddedScriptHashes();

}  // namespace kestavo::config
