#pragma once
// Where the game's art lives, and which names may be looked up there.

#include <string>
#include <string_view>

namespace smile {

/// Folder of the game's PNG art: $SMILESHOT_ASSETS when set and not empty, else the build's
/// SMILE_ASSET_DIR when that folder exists, else "assets" beside the executable.
std::string assetDir();

/// True for a non-empty name of letters, digits, '_' and '-' only. Asset and font names come
/// from scene files; only such names are turned into paths, so none reaches outside its folder.
bool isPlainAssetName(std::string_view name);

}  // namespace smile
