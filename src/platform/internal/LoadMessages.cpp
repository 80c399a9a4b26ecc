/*
 * Builds the one-line texts of load failures and throws them: failWith wraps a finished message in
 * a LoadFailure, and the other functions quote, shorten or label the parts that go into it.
 */
#include "platform/internal/LoadMessages.hpp"

#include <algorithm>
#include <filesystem>

#include "platform/internal/FieldJson.hpp"
#include "platform/internal/FloatText.hpp"

namespace smile::loading {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxSceneNameLength = 64;
constexpr std::size_t kMaxQuotedLength = 64;

}  // namespace

void failWith(std::string message) { throw LoadFailure{std::move(message)}; }

std::string q(std::string_view s) {
    std::string out = "'";
    std::size_t n = 0;
    for (char c : s) {
        // Counts bytes: a name of 64 is shown whole, and the 65th is replaced by the dots.
        if (++n > kMaxQuotedLength) {
            out += "...";
            break;
        }
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    }
    return out + "'";
}

std::string describe(const OJson& j) { return fieldjson::describe(Json(j)); }

std::string numberText(float v) { return shortestText(v); }

std::string dirLabel(const std::string& dir) {
    fs::path p = fs::path(dir).lexically_normal();
    // A trailing slash leaves the last part empty, so "main/scenes/" steps up to "main/scenes" and
    // yields "scenes".
    if (!p.has_filename() && p.has_parent_path()) p = p.parent_path();
    return p.filename().string();
}

std::string inDir(const std::string& label, const std::string& rest) { return label.empty() ? rest : label + "/" + rest; }

bool isSceneName(std::string_view s) {
    if (s.empty() || s.size() > kMaxSceneNameLength) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::string oneLine(std::string s) {
    std::replace_if(s.begin(), s.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return s;
}

std::string plainWhat(const char* what) {
    std::string s = what;
    if (!s.empty() && s[0] == '[') {
        // Without a closing "] " the text is kept whole, so a message that merely starts with a
        // bracket loses nothing.
        auto close = s.find("] ");
        if (close != std::string::npos) s.erase(0, close + 2);
    }
    return s;
}

}  // namespace smile::loading
