#pragma once
// Scratch folders and whole-file reads and writes, for tests that build or break files.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace smile::test {

/// A fresh folder under the system's temporary folder, open to every user (so a check can run
/// without root inside it), removed with everything in it, read-only folders too.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "smile-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
        ::chmod(path_.c_str(), 0755);
    }
    ~TempDir() {
        std::error_code ec;
        for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ec))
            if (entry.is_directory(ec)) ::chmod(entry.path().c_str(), 0755);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

/// The file's bytes; empty for anything that is not a readable regular file.
inline std::string readBytes(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

/// True when `name` is `stem` followed by ".corrupt-YYYYmmdd-HHMMSS", the name a damaged
/// store file is moved aside under.
inline bool isAsideName(std::string_view name, std::string_view stem) {
    constexpr std::string_view marker = ".corrupt-";
    constexpr std::string_view stamp = "########-######";  // '#' stands for a digit
    if (name.size() != stem.size() + marker.size() + stamp.size()) return false;
    if (!name.starts_with(stem) || name.substr(stem.size(), marker.size()) != marker) return false;
    const std::string_view tail = name.substr(stem.size() + marker.size());
    for (std::size_t i = 0; i < stamp.size(); ++i) {
        const bool digit = tail[i] >= '0' && tail[i] <= '9';
        if (stamp[i] == '#' ? !digit : tail[i] != stamp[i]) return false;
    }
    return true;
}

}  // namespace smile::test
