/*
 * Counts how many jittered copies of a solution still win. The script is parsed once, then each
 * copy is shifted by a ShotJitter and played through SolutionReplay. A copy that loses just adds
 * no win, but a replay that returns an error ends the whole run with that error.
 */
#include "app/solver/RobustReplay.hpp"

#include <algorithm>
#include <sstream>

#include "app/LevelRange.hpp"
#include "app/solver/SolutionReplay.hpp"
#include "app/solver/SolverGame.hpp"

namespace smile {

std::vector<ScriptCommand> RobustReplay::jittered(std::vector<ScriptCommand> script, const ShotJitter& j) {
    // Moves and frames lines are numbered apart, so the first of each takes jitter 0 and the wait
    // before a shot shares that shot's index.
    int moves = 0, waits = 0;
    for (ScriptCommand& c : script) {
        if (c.kind == ScriptCommand::Kind::Move) {
            const Jitter at = j.at(moves++);
            c.x = std::clamp(c.x + static_cast<float>(at.dx), 0.0f, static_cast<float>(SolverGame::kWidth - 1));
            c.y = std::clamp(c.y + static_cast<float>(at.dy), 0.0f, static_cast<float>(SolverGame::kHeight - 1));
        } else if (c.kind == ScriptCommand::Kind::Frames) {
            c.count += j.at(waits++).extraWait;
        }
    }
    return script;
}

// Adding the level index to the seed gives the same copy number different misses on different
// levels.
Result<bool> RobustReplay::copyWins(int index, const std::vector<ScriptCommand>& script, int copy, std::uint64_t seed,
                                    int aimPixels) {
    // Progress one below the level, so a won copy is the one that stores it.
    auto played = SolutionReplay::play(
        index, jittered(script, ShotJitter(seed + static_cast<std::uint64_t>(index), copy, aimPixels)), index);
    if (!played) return played.error();
    // For level 7 the replay starts with 7 stored and has to end with 8, and the win panel alone
    // is not enough.
    return played->winPanel && played->savedLevel == index + 1;
}

Result<RobustVerdict> RobustReplay::run(int index, const std::string& scriptText, int replays, std::uint64_t seed,
                                        int aimPixels) {
    std::istringstream in(scriptText);
    auto script = parseScript(in);
    if (!script) return Error{LevelRange::sceneName(index) + ": " + script.error().message};
    RobustVerdict v;
    // Starts at 1 because copy 0 carries no jitter and would count the script as written.
    for (int copy = 1; copy <= replays; ++copy) {
        auto won = copyWins(index, *script, copy, seed, aimPixels);
        if (!won) return won.error();
        ++v.replays;
        v.wins += *won;
    }
    return v;
}

}  // namespace smile
