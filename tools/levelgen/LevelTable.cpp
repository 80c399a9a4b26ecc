/*
 * Parses the level table into a map keyed by level index, answers lookups from it and writes it
 * back. Loading stops with an error at the first entry that fails its checks, so no half-read
 * table reaches the caller. The map is ordered, so saving lists the levels in ascending order
 * whatever order they were set in.
 */
#include "levelgen/LevelTable.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace smile::levelgen {

namespace {
constexpr int kLevels = 100;
constexpr int kMostBudget = 99;
}

Result<LevelTable> LevelTable::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) return Error{path + ": cannot read the level table"};
    LevelTable table;
    std::string raw;
    for (int line = 1; std::getline(in, raw); ++line) {
        std::istringstream words(raw.substr(0, raw.find('#')));
        long long index = 0, seed = 0, budget = 0;
        std::string extra;
        if (!(words >> index)) continue;  // blank or comment
        // Signed 64-bit reads let -1 or 4294967296 arrive intact and fail the range test, before
        // the casts below could wrap them.
        if (!(words >> seed >> budget) || (words >> extra) || index < 0 || index >= kLevels || seed < 0 ||
            seed > static_cast<long long>(UINT32_MAX) || budget < 1 || budget > kMostBudget)
            return Error{path + ": line " + std::to_string(line) +
                         ": expected 'NN SEED BUDGET' with NN 0..99 and BUDGET 1..99, got '" + raw + "'"};
        table.entries_[static_cast<int>(index)] = {static_cast<std::uint32_t>(seed), static_cast<int>(budget)};
    }
    return table;
}

Status LevelTable::save(const std::string& path, const std::string& header) const {
    // Written beside the table and renamed over it only after a successful close, so a failed
    // write leaves the old table whole.
    const std::string temp = path + ".new";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << header;
        for (const auto& [index, e] : entries_)
            out << (index < 10 ? "0" : "") << index << ' ' << e.seed << ' ' << e.budget << '\n';
        // Closing flushes the buffer, so a late write error shows in the test below.
        out.close();
        if (!out) return Error{temp + ": cannot write the level table"};
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) return Error{path + ": cannot replace the level table"};
    return Ok{};
}

std::uint32_t LevelTable::seedFor(int index) const {
    auto it = entries_.find(index);
    return it == entries_.end() ? static_cast<std::uint32_t>(index) : it->second.seed;
}

std::optional<int> LevelTable::budgetFor(int index) const {
    auto it = entries_.find(index);
    if (it == entries_.end()) return std::nullopt;
    return it->second.budget;
}

}  // namespace smile::levelgen
