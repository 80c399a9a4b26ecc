#include "app/solver/PlayerModel.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/solver/SolverGame.hpp"
#include "app/solver/SolverScript.hpp"
#include "platform/api/Object.hpp"
#include "platform/engine/Scene.hpp"
#include "playfield/DragBall.hpp"
#include "playfield/FaceBall.hpp"

namespace smile {

namespace {

constexpr float kPi = 3.14159265f;

// Choosing a target: most shots go at the nearest face in plain sight.
constexpr float kNearestShare = 0.7f;
// The pull, as a share of the target's distance: a person points at the face or a little past
// it. Anything shorter than kShortestPull hardly moves the ball, and a person learns that fast.
constexpr float kPullLeast = 1.0f, kPullMost = 1.6f;
constexpr float kShortestPull = 3.5f;  // world units
constexpr float kEdgePixels = 2;       // the pointer stays this far inside the screen
constexpr float kButtonPixels = 6;     // and this far off a button (a press there is a click)
constexpr float kShortenStep = 0.9f;   // pulled back in steps until it is off every button
constexpr int kMostShortenings = 20;
// A line counts as clear when the ball, a little slimmer than it is, passes every block.
constexpr float kSightSlack = 0.9f;

struct Block {
    Vec2 c, half;
};

struct Target {
    Vec2 at;
    float radius = 0;
    float distance = 0;
};

float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

/// Everything solid that is not a ball: fixed blocks and sliding gates, by their drawn size.
std::vector<Block> blocksOf(const Scene& scene) {
    std::vector<Block> blocks;
    for (const auto& o : scene.objects()) {
        const Body* body = o->body();
        const SpriteRenderer* s = o->spriteRenderer();
        if (o->destroyed() || !body || !s || body->isSensor()) continue;
        if (o->behaviour<FaceBall>() || o->behaviour<DragBall>() || o->name().rfind("wall", 0) == 0) continue;
        const Vec3 p = o->position();
        blocks.push_back({{p.x, p.y}, {s->size.x / 2, s->size.y / 2}});
    }
    return blocks;
}

/// The ball rolling from `from` towards `to` meets no block before it reaches `to`'s ball.
bool inSight(Vec2 from, const Target& to, float ballRadius, const std::vector<Block>& blocks) {
    const Vec2 d{to.at.x - from.x, to.at.y - from.y};
    if (to.distance < 1e-4f) return true;
    const float end = std::max(0.0f, 1 - (to.radius + ballRadius) / to.distance);
    const float grow = ballRadius * kSightSlack;
    for (const Block& b : blocks) {
        // Slab test of the segment against the block grown by the ball.
        float lo = 0, hi = end;
        const float mins[2] = {b.c.x - b.half.x - grow, b.c.y - b.half.y - grow};
        const float maxs[2] = {b.c.x + b.half.x + grow, b.c.y + b.half.y + grow};
        const float o[2] = {from.x, from.y}, dir[2] = {d.x, d.y};
        bool hit = true;
        for (int a = 0; a < 2 && hit; ++a) {
            if (std::fabs(dir[a]) < 1e-6f) {
                hit = o[a] >= mins[a] && o[a] <= maxs[a];
                continue;
            }
            float t0 = (mins[a] - o[a]) / dir[a], t1 = (maxs[a] - o[a]) / dir[a];
            if (t0 > t1) std::swap(t0, t1);
            lo = std::max(lo, t0);
            hi = std::min(hi, t1);
            hit = lo <= hi;
        }
        if (hit) return false;
    }
    return true;
}

/// How far from `from` the screen goes along `dir`, world units, less a small margin.
float screenReach(const ScreenMap& s, Vec2 from, Vec2 dir) {
    const float marginX = kEdgePixels * 2 * s.halfWidth / s.width;
    const float marginY = kEdgePixels * 2 * s.halfHeight / s.height;
    float t = std::numeric_limits<float>::infinity();
    if (dir.x > 1e-6f) t = std::min(t, (s.centre.x + s.halfWidth - marginX - from.x) / dir.x);
    if (dir.x < -1e-6f) t = std::min(t, (s.centre.x - s.halfWidth + marginX - from.x) / dir.x);
    if (dir.y > 1e-6f) t = std::min(t, (s.centre.y + s.halfHeight - marginY - from.y) / dir.y);
    if (dir.y < -1e-6f) t = std::min(t, (s.centre.y - s.halfHeight + marginY - from.y) / dir.y);
    return std::max(t, 0.0f);
}

bool onButton(const GameView& v, Vec2 pixel) {
    for (const Rect& r : v.buttons) {
        const Rect grown{r.x - kButtonPixels, r.y - kButtonPixels, r.w + 2 * kButtonPixels, r.h + 2 * kButtonPixels};
        if (grown.contains(pixel.x, pixel.y)) return true;
    }
    return false;
}

/// The pixel a person presses and lets go of for the next shot.
Vec2 choosePixel(const GameView& v, const std::vector<Block>& blocks, TryRng& rng) {
    auto target = [&](Vec2 at, float radius) {
        return Target{at, radius, length({at.x - v.player.x, at.y - v.player.y})};
    };
    std::vector<Target> open, shut;
    for (const BallView& b : v.balls) {
        if (!b.tested || b.touches >= kLastTouch) continue;
        const Target t = target(b.position, b.radius);
        (inSight(v.player, t, v.playerRadius, blocks) ? open : shut).push_back(t);
    }
    // A face behind a shut gate sends a person to the pad that opens it.
    if (v.trigger && !shut.empty()) {
        const Target pad = target(*v.trigger, 0);
        if (inSight(v.player, pad, v.playerRadius, blocks)) open.push_back(pad);
    }
    std::vector<Target>& pool = open.empty() ? shut : open;
    if (pool.empty()) pool.push_back(target({v.player.x + 1, v.player.y}, 0));  // nothing left: any shot
    std::sort(pool.begin(), pool.end(), [](const Target& a, const Target& b) { return a.distance < b.distance; });
    const std::size_t pick =
        pool.size() == 1 || rng.chance(kNearestShare) ? 0 : 1 + static_cast<std::size_t>(rng.below(static_cast<int>(pool.size() - 1)));
    const Target& t = pool[pick];

    const float angle = t.distance < 1e-4f ? 0 : std::atan2(t.at.y - v.player.y, t.at.x - v.player.x);
    const Vec2 dir{std::cos(angle), std::sin(angle)};
    const float reach = screenReach(v.screen, v.player, dir);
    float pull = std::min(std::max(kShortestPull, t.distance * rng.range(kPullLeast, kPullMost)), reach);
    // The hand misses by up to kAimErrorPixels, evenly over the disc.
    const float missAngle = rng.range(0, 2 * kPi);
    const float miss = PlayerModel::kAimErrorPixels * std::sqrt(rng.unit());
    Vec2 pixel{};
    for (int i = 0; i <= kMostShortenings; ++i, pull *= kShortenStep) {
        const Vec2 aimed = v.screen.toPixel({v.player.x + dir.x * pull, v.player.y + dir.y * pull});
        pixel = {std::clamp(aimed.x + miss * std::cos(missAngle), 0.0f, static_cast<float>(v.screen.width - 1)),
                 std::clamp(aimed.y + miss * std::sin(missAngle), 0.0f, static_cast<float>(v.screen.height - 1))};
        if (!onButton(v, pixel)) break;
    }
    return pixel;
}

}  // namespace

std::uint32_t PlayerModel::trySeed(std::uint32_t runSeed, int index, int n) {
    // splitmix-style mixing: neighbouring tries and levels get unrelated streams.
    std::uint64_t z = (static_cast<std::uint64_t>(runSeed) << 32) ^ (static_cast<std::uint64_t>(index) << 16) ^
                      static_cast<std::uint64_t>(n);
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>(z ^ (z >> 31));
}

Result<TryOutcome> PlayerModel::play(const std::string& level, std::uint32_t seed) {
    return play(LevelScene{level, {}}, seed);
}

Result<TryOutcome> PlayerModel::play(const LevelScene& level, std::uint32_t seed) {
    return TryLoop::play(level, seed, [](const GameView& view, const Scene& scene, TryRng& rng) {
        const Vec2 pixel = choosePixel(view, blocksOf(scene), rng);
        return Aim{pixel, pixel};
    });
}

int LevelTries::wins() const {
    return static_cast<int>(std::count_if(tries.begin(), tries.end(), [](const TryOutcome& t) { return t.won; }));
}

int LevelTries::winsWithin(int shots) const {
    return static_cast<int>(
        std::count_if(tries.begin(), tries.end(), [shots](const TryOutcome& t) { return t.won && t.shots <= shots; }));
}

}  // namespace smile
