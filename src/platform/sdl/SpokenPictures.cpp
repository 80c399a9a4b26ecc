/*
 * Swaps a picture's name for that of its copy in the current language, when the folder holds one.
 * The language is shared by the whole process and its changes are counted. Each SpokenPictures
 * compares that count with its own at every lookup, and after a change works out the suffix and
 * lists the folder again.
 */
#include "platform/sdl/SpokenPictures.hpp"

#include <filesystem>
#include <system_error>

#include "platform/sdl/AssetDir.hpp"

namespace smile {

namespace {

constexpr const char* kLanguageMark = "--";
constexpr const char* kAssetExtension = ".png";

struct PictureLanguage {
    std::mutex mutex;
    std::string code;
    std::uint64_t changes = 0;
};

PictureLanguage& pictureLanguage() {
    static PictureLanguage language;
    return language;
}

}  // namespace

void setPictureLanguage(const std::string& code) {
    PictureLanguage& l = pictureLanguage();
    std::lock_guard lock(l.mutex);
    if (l.code == code) return;
    l.code = code;
    ++l.changes;
}

std::uint64_t pictureLanguageChanges() {
    PictureLanguage& l = pictureLanguage();
    std::lock_guard lock(l.mutex);
    return l.changes;
}

std::string SpokenPictures::of(const std::string& asset) {
    std::lock_guard lock(mutex_);
    {
        PictureLanguage& l = pictureLanguage();
        std::lock_guard languageLock(l.mutex);
        // Both counts start at 0, so until a language is set the suffix stays empty and names pass
        // through.
        if (l.changes != seen_) {
            seen_ = l.changes;
            // Only a plain code names files, so nothing given reaches outside the folder.
            suffix_ = isPlainAssetName(l.code) ? kLanguageMark + l.code : std::string();
            looked_ = false;
        }
    }
    if (suffix_.empty()) return asset;
    if (!looked_) {
        looked_ = true;
        names_.clear();
        std::error_code ec;
        // A folder that cannot be opened sets ec and gives no entries, so names come back
        // unchanged.
        for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
            if (entry.path().extension() != kAssetExtension) continue;
            const std::string stem = entry.path().stem().string();
            // With suffix "--de", "sign--de" adds "sign"; a bare "--de" names no picture.
            if (stem.size() > suffix_.size() && stem.ends_with(suffix_))
                names_.insert(stem.substr(0, stem.size() - suffix_.size()));
        }
    }
    return names_.count(asset) ? asset + suffix_ : asset;
}

void SpokenPictures::lookAgain() {
    std::lock_guard lock(mutex_);
    looked_ = false;
}

}  // namespace smile
