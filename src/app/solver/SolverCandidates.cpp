#include "app/solver/SolverCandidates.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/solver/RobustReplay.hpp"

namespace smile {

namespace {

constexpr float kPi = 3.14159265f;
// Pulls, world units from the ball to the aim point. A pull of d gives a force growing with
// sqrt(d^2 + 49) - 7: below about 2.5 the ball hardly moves; kFarthest means "as far as the
// screen allows" in that direction.
constexpr float kFarthest = 100.0f;
constexpr float kShortestPull = 1.5f;
constexpr float kStraightPulls[] = {2.8f, 3.8f, 5.0f, 6.5f, 8.5f, 10.5f, kFarthest};
constexpr float kCutPulls[] = {3.8f, 6.5f, 9.0f, kFarthest};
constexpr float kBankPulls[] = {5.0f, 7.5f, 10.0f, kFarthest};
constexpr float kPadPulls[] = {3.2f, 4.2f, 5.5f, 7.5f};
constexpr float kStarPulls[] = {3.5f, 5.5f, 8.0f};
constexpr float kThroughPulls[] = {3.5f, 5.5f, 8.0f, kFarthest};
constexpr float kRingPulls[] = {3.5f, 6.0f, kFarthest};
constexpr int kRingDirections = 16;
// Where on the target the shot aims, as a share of the two radii: full, half and thin cuts.
constexpr float kHalfCut = 0.45f, kThinCut = 0.85f;
constexpr float kPadCut = 0.2f;  // the pad is small: aim at its middle and just off it
constexpr float kEdgePixels = RobustReplay::kHandPixels + 2;  // a missed aim stays on the screen
constexpr float kButtonPixels = 6;  // kept off a button's edge

class Collector {
public:
    Collector(const GameView& v, Pulls pulls) : v_(v), pulls_(pulls) {}

    /// Shots from the player along `angle` at each pull.
    template <std::size_t N>
    void along(float angle, const float (&pulls)[N]) {
        const Vec2 dir{std::cos(angle), std::sin(angle)};
        const float reach = screenReach(dir);
        for (float pull : pulls) {
            const float d = std::min(pull, reach);
            if (d < kShortestPull) continue;
            const Vec2 p = v_.screen.toPixel({v_.player.x + dir.x * d, v_.player.y + dir.y * d});
            const AimPixel a{static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
            if (pulls_ == Pulls::Moderate && SolverCandidates::fullPull(a, v_.screen)) continue;
            add(a);
        }
    }

    /// Shots at `target` with the aim moved off its centre by `cut` of `radii`.
    template <std::size_t N>
    void at(Vec2 target, float radii, float cut, const float (&pulls)[N]) {
        const float dx = target.x - v_.player.x, dy = target.y - v_.player.y;
        const float dist = std::sqrt(dx * dx + dy * dy);
        if (dist < 1e-3f) return;
        const float off = std::asin(std::clamp(radii * cut / dist, -1.0f, 1.0f));
        along(std::atan2(dy, dx) + off, pulls);
    }

    std::vector<AimPixel> take() { return std::move(out_); }

private:
    /// How far from the player the screen goes along `dir`, less a small margin.
    float screenReach(Vec2 dir) const {
        const ScreenMap& s = v_.screen;
        const float marginX = kEdgePixels * 2 * s.halfWidth / s.width;
        const float marginY = kEdgePixels * 2 * s.halfHeight / s.height;
        float t = std::numeric_limits<float>::infinity();
        if (dir.x > 1e-6f) t = std::min(t, (s.centre.x + s.halfWidth - marginX - v_.player.x) / dir.x);
        if (dir.x < -1e-6f) t = std::min(t, (s.centre.x - s.halfWidth + marginX - v_.player.x) / dir.x);
        if (dir.y > 1e-6f) t = std::min(t, (s.centre.y + s.halfHeight - marginY - v_.player.y) / dir.y);
        if (dir.y < -1e-6f) t = std::min(t, (s.centre.y - s.halfHeight + marginY - v_.player.y) / dir.y);
        return std::max(t, 0.0f);
    }

    void add(AimPixel a) {
        if (a.x < 0 || a.y < 0 || a.x >= v_.screen.width || a.y >= v_.screen.height) return;
        for (const Rect& r : v_.buttons) {
            const Rect grown{r.x - kButtonPixels, r.y - kButtonPixels, r.w + 2 * kButtonPixels, r.h + 2 * kButtonPixels};
            if (grown.contains(static_cast<float>(a.x), static_cast<float>(a.y))) return;
        }
        if (std::find(out_.begin(), out_.end(), a) == out_.end()) out_.push_back(a);
    }

    const GameView& v_;
    Pulls pulls_;
    std::vector<AimPixel> out_;
};

bool smiling(const BallView& b) { return b.touches >= 4; }

}  // namespace

bool SolverCandidates::fullPull(AimPixel a, const ScreenMap& s) {
    return a.x < kFullPullPixels || a.y < kFullPullPixels || a.x >= s.width - kFullPullPixels ||
           a.y >= s.height - kFullPullPixels;
}

std::vector<AimPixel> SolverCandidates::from(const GameView& v, Pulls pulls) {
    Collector c(v, pulls);

    // The tested faces still to cheer up come first, then every other face (a face knocked
    // into another counts for both).
    std::vector<const BallView*> order;
    for (const BallView& b : v.balls)
        if (b.tested && !smiling(b)) order.push_back(&b);
    for (const BallView& b : v.balls)
        if (!(b.tested && !smiling(b))) order.push_back(&b);

    if (v.trigger)
        for (float cut : {0.0f, kPadCut, -kPadCut}) c.at(*v.trigger, 1.0f, cut, kPadPulls);

    for (const BallView* b : order) {
        const float radii = v.playerRadius + b->radius;
        c.at(b->position, radii, 0, kStraightPulls);
        for (float cut : {kHalfCut, -kHalfCut}) c.at(b->position, radii, cut, kStraightPulls);
        for (float cut : {kThinCut, -kThinCut}) c.at(b->position, radii, cut, kCutPulls);
    }

    // Bank shots: aim at the target's mirror image in the line the ball's centre bounces on.
    if (v.field) {
        const Rect& f = *v.field;
        const float r = v.playerRadius;
        for (const BallView* b : order) {
            if (!b->tested || smiling(*b)) continue;
            const Vec2 p = b->position;
            const Vec2 images[] = {{2 * (f.x + r) - p.x, p.y},
                                   {2 * (f.x + f.w - r) - p.x, p.y},
                                   {p.x, 2 * (f.y + r) - p.y},
                                   {p.x, 2 * (f.y + f.h - r) - p.y}};
            for (Vec2 image : images) c.at(image, 0, 0, kBankPulls);
        }
    }

    // A star worth a shot of its own: straight at it.
    for (Vec2 star : v.stars) c.at(star, 0, 0, kStarPulls);
    // Into a portal or onto a launch pad: what the shot meets lies beyond, where the face
    // aims above cannot see it.
    for (Vec2 through : v.throughs) c.at(through, 0, 0, kThroughPulls);

    for (int i = 0; i < kRingDirections; ++i) c.along(2 * kPi * i / kRingDirections, kRingPulls);
    return c.take();
}

}  // namespace smile
