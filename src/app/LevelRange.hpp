#pragma once
// Level choices on the command line: scene suffixes 0..99 as "0-99", "7", or "3,8,20-29".

#include <string>
#include <vector>

#include "platform/api/Result.hpp"

namespace smile {

class LevelRange {
public:
    static constexpr int kFirstIndex = 0;
    static constexpr int kLastIndex = 99;
    /// Summaries of many levels (the solver's, the playtest's) give a row per this many.
    static constexpr int kLevelsPerRow = 10;

    /// The suffixes named by `text`, ascending, each once; an error names the bad part.
    static Result<std::vector<int>> parse(const std::string& text);
    /// "level07" for 7.
    static std::string sceneName(int index);
};

}  // namespace smile
