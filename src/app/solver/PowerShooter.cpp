#include "app/solver/PowerShooter.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/SharedState.hpp"

namespace smile {

namespace {

constexpr float kNearestShare = 0.5f;  // the nearest face, else any needy face
constexpr float kEdgeInset = 1;        // pixels inside the screen's edge
constexpr float kButtonMargin = 6;     // pixels
// A pointer that would land on a button slides along the edge, this many pixels a step.
constexpr float kSlideStep = 8;
constexpr int kMostSlides = 40;

/// Where the ray from `from` along `dir` leaves the rectangle [lo, hi] (pixels).
Vec2 edgeAlong(Vec2 from, Vec2 dir, Vec2 lo, Vec2 hi) {
    float t = 1e9f;
    if (dir.x > 0) t = std::min(t, (hi.x - from.x) / dir.x);
    if (dir.x < 0) t = std::min(t, (lo.x - from.x) / dir.x);
    if (dir.y > 0) t = std::min(t, (hi.y - from.y) / dir.y);
    if (dir.y < 0) t = std::min(t, (lo.y - from.y) / dir.y);
    t = std::max(t, 0.0f);
    return {std::clamp(from.x + dir.x * t, lo.x, hi.x), std::clamp(from.y + dir.y * t, lo.y, hi.y)};
}

}  // namespace

Aim PowerShooter::operator()(const GameView& v, const Scene&, TryRng& rng) const {
    const Vec2 ball = v.screen.toPixel(v.player);
    std::vector<Vec2> faces;  // in pixels
    for (const BallView& b : v.balls)
        if (b.tested && b.touches < kLastTouch) faces.push_back(v.screen.toPixel(b.position));
    if (faces.empty()) faces.push_back({ball.x + 1, ball.y});
    std::size_t nearest = 0;
    auto far = [&](std::size_t i) { return std::hypot(faces[i].x - ball.x, faces[i].y - ball.y); };
    for (std::size_t i = 1; i < faces.size(); ++i)
        if (far(i) < far(nearest)) nearest = i;
    const std::size_t pick = rng.chance(kNearestShare) ? nearest : static_cast<std::size_t>(rng.below(static_cast<int>(faces.size())));
    // The miss turns the line: the face's pixel moved by up to the aim error, then out to the edge.
    const float missAngle = rng.range(0, 6.2831853f);
    const float miss = aimError_ * std::sqrt(rng.unit());
    const Vec2 face = faces[pick];
    const Vec2 lo{kEdgeInset, kEdgeInset};
    const Vec2 hi{static_cast<float>(v.screen.width) - 1 - kEdgeInset, static_cast<float>(v.screen.height) - 1 - kEdgeInset};
    const Vec2 intended = edgeAlong(ball, {face.x - ball.x, face.y - ball.y}, lo, hi);
    const Vec2 missed{face.x + miss * std::cos(missAngle), face.y + miss * std::sin(missAngle)};
    Vec2 pixel = edgeAlong(ball, {missed.x - ball.x, missed.y - ball.y}, lo, hi);
    // Off a button by sliding along the edge, alternately either way.
    const Vec2 at = pixel;
    for (int n = 1; n <= kMostSlides && TryLoop::onButton(v, pixel, kButtonMargin); ++n) {
        const float shift = kSlideStep * static_cast<float>((n + 1) / 2) * (n % 2 ? 1.0f : -1.0f);
        const bool sideEdge = at.x <= lo.x || at.x >= hi.x;
        pixel = sideEdge ? Vec2{at.x, std::clamp(at.y + shift, lo.y, hi.y)} : Vec2{std::clamp(at.x + shift, lo.x, hi.x), at.y};
    }
    return {intended, pixel};
}

}  // namespace smile
