#include "app/solver/TryLoop.hpp"

#include <cmath>
#include <string>

#include "app/solver/SolverScript.hpp"
#include "game/SharedState.hpp"
#include "platform/engine/Scene.hpp"

namespace smile {

namespace {

// Waiting: every body at rest, then a moment to think.
constexpr int kLeastWait = 20;       // frames after a shot before the table can be at rest
constexpr float kRestSpeed = 0.15f;  // world units per second
constexpr int kMostWait = 1200;      // a table that never settles: shoot anyway after 20 s
constexpr int kThinkLeast = 10, kThinkMost = 40;  // frames between rest and the next press

}  // namespace

bool TryLoop::onButton(const GameView& view, Vec2 pixel, float margin) {
    for (const Rect& r : view.buttons) {
        const Rect grown{r.x - margin, r.y - margin, r.w + 2 * margin, r.h + 2 * margin};
        if (grown.contains(pixel.x, pixel.y)) return true;
    }
    return false;
}

Result<TryOutcome> TryLoop::play(const LevelScene& level, std::uint32_t seed, const Aimer& aimer) {
    SolverGame game;
    if (Status s = game.start(level); !s) return s.error();
    game.frames(SolverScript::kLeadFrames);
    TryRng rng(seed);
    TryOutcome o;
    // A press that went through the pause menu to another screen ends the try: the level is
    // left, its shots are never spent, and the loop would wait for them forever.
    const std::string playing = game.engine().scene()->name();
    auto inLevel = [&] { return game.engine().scene() && game.engine().scene()->name() == playing; };
    while (inLevel() && !game.winStarted() && shared::DragBall::end != shared::DragBall::kEndOutOfShots &&
           shared::DragBall::chance > 0) {
        const Aim aim = aimer(game.view(), *game.engine().scene(), rng);
        Shot shot{static_cast<int>(std::lround(aim.pixel.x)), static_cast<int>(std::lround(aim.pixel.y)), 0};
        game.shoot(shot.x, shot.y);
        o.intended.push_back(aim.intended);
        ++o.shots;
        for (int n = 1; n <= kMostWait; ++n) {
            game.frames(1);
            ++shot.waitFrames;
            if (!inLevel() || game.winStarted() || shared::DragBall::end == shared::DragBall::kEndOutOfShots) break;
            if (n >= kLeastWait && game.fastestSpeed() < kRestSpeed) break;
        }
        o.played.shots.push_back(shot);
        if (!inLevel() || game.winStarted() || shared::DragBall::chance <= 0) break;
        const int think = kThinkLeast + rng.below(kThinkMost - kThinkLeast + 1);
        game.frames(think);
        o.played.shots.back().waitFrames += think;
    }
    o.won = game.winStarted();
    o.stars = shared::Destroyer::star;
    return o;
}

}  // namespace smile
