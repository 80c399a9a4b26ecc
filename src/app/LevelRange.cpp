/*
 * Turns a typed level list into sorted, unique scene suffixes, checking each comma-separated part
 * before adding its range, and maps a suffix to its scene name.
 */
#include "app/LevelRange.hpp"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "game/SceneCatalogue.hpp"

namespace smile {

namespace {

bool toIndex(const std::string& s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be digits in range, so "7x", " 7" and an empty string fail.
    return ec == std::errc{} && end == s.data() + s.size() && out >= LevelRange::kFirstIndex &&
           out <= LevelRange::kLastIndex;
}

}  // namespace

Result<std::vector<int>> LevelRange::parse(const std::string& text) {
    std::vector<int> levels;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        const std::size_t dash = part.find('-');
        int first = 0, last = 0;
        // A lone "7" becomes the range 7 to 7; "-5" fails because the text before its dash is
        // empty.
        const bool ok = dash == std::string::npos
                            ? toIndex(part, first) && toIndex(part, last)
                            : toIndex(part.substr(0, dash), first) && toIndex(part.substr(dash + 1), last);
        if (!ok || first > last)
            return Error{"--levels: expected level numbers 0..99 as N, A-B or a comma list, got '" + part + "'"};
        for (int i = first; i <= last; ++i) levels.push_back(i);
    }
    if (levels.empty()) return Error{"--levels: no level given"};
    std::sort(levels.begin(), levels.end());
    // unique drops only neighbouring repeats, so the sort must come first: "5,3-5" gives 3, 4, 5.
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    return levels;
}

std::string LevelRange::sceneName(int index) { return *levelSceneName(index + kFirstLevel); }

}  // namespace smile
