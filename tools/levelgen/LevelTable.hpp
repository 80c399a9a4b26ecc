#pragma once
// Per level, the seed its layout is drawn from and the budget the player model chose for it.
// Levels not listed use their own suffix as the seed and the generator's search budget.
//
// File: one "NN SEED BUDGET" line a level, '#' starts a comment. The generator writes it back
// whole after tuning, in level order.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/api/Result.hpp"

namespace smile::levelgen {

class LevelTable {
public:
    struct Entry {
        std::uint32_t seed = 0;
        int budget = 0;
    };

    /// Reads the table; an error names the file and line.
    static Result<LevelTable> load(const std::string& path);
    /// Writes the table with `header` (comment lines, '#' included) above the levels.
    Status save(const std::string& path, const std::string& header) const;

    std::uint32_t seedFor(int index) const;
    std::optional<int> budgetFor(int index) const;
    void set(int index, Entry e) { entries_[index] = e; }

private:
    std::map<int, Entry> entries_;
};

}  // namespace smile::levelgen
