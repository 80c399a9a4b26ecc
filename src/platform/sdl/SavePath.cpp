#include "platform/sdl/SavePath.hpp"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

// SDL builds the pref path on these systems from XDG_DATA_HOME as given, so an empty value puts
// the save folder at the file-system root and a relative one under whatever the working folder
// is. The XDG rules say to ignore both; SDL is shown the environment as if they were unset.
#if defined(__unix__) && !defined(__ANDROID__) && !defined(__APPLE__)
#define SMILE_XDG_PREF_PATH 1
#endif

namespace smile {

namespace {

constexpr const char* kOrganisation = "SmileShot";
constexpr const char* kApplication = "smileshot";
constexpr const char* kNoUserFolder = "no per-user folder for saved progress: ";

std::string withoutTrailingSeparator(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

#ifdef SMILE_XDG_PREF_PATH
constexpr const char* kDataHome = "XDG_DATA_HOME";
constexpr const char* kHome = "HOME";

bool namesAbsoluteFolder(const char* value) {
    return value != nullptr && value[0] == '/';
}

/// Keeps a variable out of the environment while it lives, then puts it back as it was.
class HiddenVariable {
public:
    explicit HiddenVariable(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) {
            saved_ = value;
            ::unsetenv(name);
        }
    }
    ~HiddenVariable() {
        if (saved_) ::setenv(name_, saved_->c_str(), 1);
    }
    HiddenVariable(const HiddenVariable&) = delete;
    HiddenVariable& operator=(const HiddenVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> saved_;
};
#endif

Result<std::string> overrideDir(const std::string& given) {
    namespace fs = std::filesystem;
    if (given.empty()) return Error{"save folder: the folder name is empty"};
    std::error_code ec;
    fs::path dir = fs::absolute(fs::path(given), ec).lexically_normal();
    if (ec) return Error{"save folder " + given + ": " + ec.message()};
    fs::create_directories(dir, ec);
    if (ec) return Error{"save folder " + dir.string() + ": cannot create it (" + ec.message() + ")"};
    if (!fs::is_directory(dir, ec)) return Error{"save folder " + dir.string() + " is not a folder"};
    return withoutTrailingSeparator(dir.string());
}

Result<std::string> prefDir() {
#ifdef SMILE_XDG_PREF_PATH
    const char* dataHome = std::getenv(kDataHome);
    bool dataHomeUsable = namesAbsoluteFolder(dataHome);
    if (!dataHomeUsable && !namesAbsoluteFolder(std::getenv(kHome)))
        return Error{std::string(kNoUserFolder) + "neither " + kDataHome + " nor " + kHome +
                     " names an absolute folder"};
    std::optional<HiddenVariable> hidden;
    if (dataHome && !dataHomeUsable) hidden.emplace(kDataHome);
#endif
    char* pref = SDL_GetPrefPath(kOrganisation, kApplication);
#ifdef SMILE_XDG_PREF_PATH
    hidden.reset();
#endif
    if (!pref) return Error{std::string(kNoUserFolder) + SDL_GetError()};
    std::string dir = withoutTrailingSeparator(pref);
    SDL_free(pref);
    if (dir.empty() || dir == "/") return Error{std::string(kNoUserFolder) + "SDL gave the file-system root"};
    return dir;
}

}  // namespace

Result<std::string> resolveSaveDir(const std::optional<std::string>& override) {
    return override ? overrideDir(*override) : prefDir();
}

}  // namespace smile
