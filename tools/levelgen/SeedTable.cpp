/*
 * Reads a text table of level seeds into a map and looks them up by index, falling back to the
 * index itself for a level the table lacks.
 */
#include "levelgen/SeedTable.hpp"

#include <fstream>
#include <sstream>

namespace smile::levelgen {

namespace {
constexpr int kLevels = 100;
}

Result<SeedTable> SeedTable::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) return Error{path + ": cannot read the seed table"};
    SeedTable table;
    std::string raw;
    for (int line = 1; std::getline(in, raw); ++line) {
        // With no '#' in the line, find gives npos and substr keeps the whole of it.
        std::istringstream words(raw.substr(0, raw.find('#')));
        long long index = 0, seed = 0;
        std::string extra;
        if (!(words >> index)) continue;  // blank or comment
        if (!(words >> seed) || (words >> extra) || index < 0 || index >= kLevels || seed < 0 ||
            seed > static_cast<long long>(UINT32_MAX))
            return Error{path + ": line " + std::to_string(line) + ": expected 'NN SEED' with NN 0..99, got '" +
                         raw + "'"};
        // A level listed twice keeps the later seed.
        table.seeds_[static_cast<int>(index)] = static_cast<std::uint32_t>(seed);
    }
    return table;
}

std::uint32_t SeedTable::seedFor(int index) const {
    auto it = seeds_.find(index);
    return it == seeds_.end() ? static_cast<std::uint32_t>(index) : it->second;
}

}  // namespace smile::levelgen
