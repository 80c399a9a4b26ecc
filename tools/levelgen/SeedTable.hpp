#pragma once
// The seed each level's layout is drawn from. A level the solver could not finish is given
// another seed here and generated again; levels not listed use their own suffix as the seed.
//
// File: one "NN SEED" pair a line, '#' starts a comment.

#include <cstdint>
#include <map>
#include <string>

#include "platform/Result.hpp"

namespace smile::levelgen {

class SeedTable {
public:
    /// Reads the table; an error names the file and line.
    static Result<SeedTable> load(const std::string& path);

    std::uint32_t seedFor(int index) const;

private:
    std::map<int, std::uint32_t> seeds_;
};

}  // namespace smile::levelgen
