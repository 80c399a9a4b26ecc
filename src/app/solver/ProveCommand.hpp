#pragma once
// `smileshot prove FILE [--out SOLUTION] [--threads N] [--tries N]`
//
// Proves one level file (LevelProof) and prints its solution's shots, the player models' win
// rates and a suggested budget. Exit status 0 proven, 1 no solution within the search's limits,
// 2 not a valid level (the loader's or the level check's words, naming the field). --out writes
// the solution's headless script, only for a proven level.

#include <string>

#include "app/solver/LevelProof.hpp"

namespace CLI {
class App;
}

namespace smile {

struct ProveOptions {
    std::string file;
    std::string out;
    int threads = 0;
    int tries = ProofOptions::kDefaultTries;
};

class ProveCommand {
public:
    static CLI::App* add(CLI::App& app, ProveOptions& options);
    static int run(const ProveOptions& options);
};

}  // namespace smile
