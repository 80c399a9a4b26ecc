#pragma once
// A small helper program that plays batches of candidate shots for one solver thread.
//
// A snapshot is a fork, and a fork costs in proportion to the mappings of the process: the
// game's own program carries the window, picture, font and sound libraries (some 400
// mappings), the helper only the game and the physics, so its forks cost a third. Each solver
// thread starts one helper on first use and talks to it over a socket; when the helper cannot
// be found or started, or stops answering, the caller plays the batch itself. The helper is
// built from the same objects as the game, so its outcomes are the game's.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/solver/SolverCandidates.hpp"
#include "app/solver/SolverScript.hpp"

namespace smile {

class SolverWorker {
public:
    /// The helper's file name, looked for beside the running program.
    static constexpr const char* kProgram = "smileshot-solver-worker";

    /// Plays one batch in the helper: ShotTrials::playForked's bytes for it.
    using Batch = std::function<std::string(const std::string& level, std::uint64_t seed, int copy,
                                            const std::vector<Shot>& earlier, const std::vector<AimPixel>& aims)>;
    /// The helper's loop: a request on `in`, `play`'s reply on `out`, until `in` ends. Exit status.
    static int serve(int in, int out, const Batch& play);

    /// ShotTrials::playForked's bytes for this batch, played by this thread's helper; nothing
    /// when there is no helper.
    static std::optional<std::string> play(const std::string& level, std::uint64_t seed, int copy,
                                           const std::vector<Shot>& earlier, const std::vector<AimPixel>& aims);
};

}  // namespace smile
