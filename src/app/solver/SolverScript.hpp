#pragma once
// A shot sequence and the headless script that plays it. The script says exactly what the
// solver simulated: one frame to create the scene, then for every shot the aim pixel, a press
// and a release (both going into the next frame) and the frames waited after it; then `state`.

#include <string>
#include <vector>

namespace smile {

struct Shot {
    int x = 0, y = 0;   ///< aim pixel at 1280x720
    int waitFrames = 0; ///< frames run from the shot's frame on, before the next shot
};

struct SolverScript {
    static constexpr int kLeadFrames = 1;  ///< frames before the first shot

    std::vector<Shot> shots;

    /// The script text; `title` becomes its first comment line.
    std::string text(const std::string& title) const;
    /// Frames the script runs in all.
    long long totalFrames() const;
};

}  // namespace smile
