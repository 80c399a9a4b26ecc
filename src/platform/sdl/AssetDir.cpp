#include "platform/sdl/AssetDir.hpp"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace smile {

namespace {

constexpr const char* kAssetDirVariable = "SMILESHOT_ASSETS";
constexpr const char* kAssetFolderName = "assets";
constexpr std::size_t kMaxAssetNameLength = 128;

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

}  // namespace

std::string assetDir() {
    if (const char* env = std::getenv(kAssetDirVariable); env && *env) return env;
#ifdef SMILE_ASSET_DIR
    // The build tree's folder only counts while it exists: a copied binary looks beside itself.
    if (isDirectory(SMILE_ASSET_DIR)) return SMILE_ASSET_DIR;
#endif
    std::string dir;
    if (char* base = SDL_GetBasePath()) {
        dir = base;
        SDL_free(base);
    }
    return dir + kAssetFolderName;
}

bool isPlainAssetName(std::string_view name) {
    if (name.empty() || name.size() > kMaxAssetNameLength) return false;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '_' || c == '-';
        if (!plain) return false;
    }
    return true;
}

}  // namespace smile
