/*
 * Builds the folder paths for game data from environment variables or the program's own place, and
 * checks names before they become paths. dataDir() makes the main choice and the other folder
 * functions build on its result, unless the art folder is named by its own variable. Nothing is
 * cached: each call looks at the environment and the disk again.
 */
#include "platform/sdl/AssetDir.hpp"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace smile {

namespace {

constexpr const char* kAssetFolderName = "assets";
constexpr const char* kScenesFolderName = "scenes";
constexpr const char* kFontsFolderName = "fonts";
constexpr const char* kInstalledDataFolder = "../share/smileshot";
constexpr const char* kSystemFontFolder = "/usr/share/fonts/truetype/dejavu";
constexpr std::size_t kMaxAssetNameLength = 128;

bool isDirectory(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

const char* variable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

/// The running program's folder, found from the program itself rather than the working folder.
std::filesystem::path programDir() {
    std::filesystem::path dir;
    if (char* base = SDL_GetBasePath()) {
        dir = std::filesystem::path(base).parent_path();  // SDL ends it with a separator
        SDL_free(base);
    }
    // Empty when SDL cannot tell the place; paths built from it are then relative to the working
    // folder.
    return dir;
}

}  // namespace

std::string dataDir() {
    if (const char* given = variable(kDataDirVariable)) return given;
    const std::filesystem::path program = programDir();
    if (isDirectory(program / kScenesFolderName)) return program.string();
    // From /opt/game/bin this gives /opt/game/share/smileshot; the .. is removed by text alone,
    // without following links.
    const std::filesystem::path installed = (program / kInstalledDataFolder).lexically_normal();
    if (isDirectory(installed)) return installed.string();
    return program.string();
}

std::string assetDir() {
    if (const char* given = variable(kAssetDirVariable)) return given;
    return (std::filesystem::path(dataDir()) / kAssetFolderName).string();
}

std::string scenesDir() { return (std::filesystem::path(dataDir()) / kScenesFolderName).string(); }

std::string fontDir() {
    const std::filesystem::path shipped = std::filesystem::path(dataDir()) / kFontsFolderName;
    return isDirectory(shipped) ? shipped.string() : kSystemFontFolder;
}

bool isPlainAssetName(std::string_view name) {
    if (name.empty() || name.size() > kMaxAssetNameLength) return false;
    for (char c : name) {
        // Written as ASCII ranges so the result does not hang on the locale; a dot, a slash or any
        // byte of a non-ASCII letter is refused.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '_' || c == '-';
        if (!plain) return false;
    }
    return true;
}

}  // namespace smile
