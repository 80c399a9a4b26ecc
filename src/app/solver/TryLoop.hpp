#pragma once
// One try of a level by a player model: the real game (SolverGame), every shot taken once the
// table is at rest and after a moment's thought, the level's own budget, until the win starts
// or the shots run out. What differs between models is only where the pointer goes; that is
// the model's own `Aimer`, and the loop knows nothing of aiming.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/solver/SolverGame.hpp"
#include "app/solver/SolverScript.hpp"
#include "app/solver/TryRng.hpp"
#include "platform/api/Result.hpp"

namespace smile {

class Scene;
struct LevelScene;

struct TryOutcome {
    bool won = false;
    int shots = 0;  ///< shots spent: the winning one's number on a win
    int stars = 0;  ///< star pickups collected
    SolverScript played;  ///< the try as a headless script plays it again
    std::vector<Vec2> intended;  ///< per shot, the pixel the model meant
};

/// Where a model puts the pointer for its next shot, pixels at the solver's screen size.
struct Aim {
    Vec2 intended;  ///< the spot the model means
    Vec2 pixel;     ///< where the hand lets go
};

using Aimer = std::function<Aim(const GameView& view, const Scene& scene, TryRng& rng)>;

class TryLoop {
public:
    /// Plays `level` once with draws from `seed`; the aimer is asked once per shot, always at rest.
    static Result<TryOutcome> play(const LevelScene& level, std::uint32_t seed, const Aimer& aimer);
    /// A release at `pixel` would press one of the view's buttons (a click, not a shot), with
    /// `margin` pixels to spare around each.
    static bool onButton(const GameView& view, Vec2 pixel, float margin);
};

}  // namespace smile
