#pragma once
// Where the game's data lives (scenes, art, fonts), and which names may be looked up there.
//
// The data is found from the executable's own place, so one binary runs from its build folder
// and after installing: the build folder holds assets/ and scenes/ beside the program, an
// installed game keeps them in ../share/smileshot/ beside its bin/ folder.

#include <string>
#include <string_view>

namespace smile {

/// Environment variable naming the data folder (scenes/, assets/), for development.
inline constexpr const char* kDataDirVariable = "SMILESHOT_DATA";
/// Environment variable naming the art folder alone; wins over the data folder's assets/.
inline constexpr const char* kAssetDirVariable = "SMILESHOT_ASSETS";

/// Folder of the game's data: $SMILESHOT_DATA when set and not empty; else the executable's own
/// folder when it holds scenes/ (a build folder); else ../share/smileshot from the executable's
/// folder when that exists (an installed game); else the executable's own folder.
std::string dataDir();
/// Folder of the game's PNG art (and sounds): $SMILESHOT_ASSETS when set and not empty, else
/// dataDir()/assets.
std::string assetDir();
/// Folder of the scene files, with prefabs/ and solutions/ inside: dataDir()/scenes.
std::string scenesDir();
/// Folder the fonts are opened from: dataDir()/fonts when there is one, else the system's
/// DejaVu folder.
std::string fontDir();

/// True for a non-empty name of letters, digits, '_' and '-' only. Asset and font names come
/// from scene files; only such names are turned into paths, so none reaches outside its folder.
bool isPlainAssetName(std::string_view name);

}  // namespace smile
