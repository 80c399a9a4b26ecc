#include "app/solver/RandomShooter.hpp"

#include <algorithm>
#include <cmath>

namespace smile {

namespace {

constexpr float kTurn = 6.2831853f;
constexpr float kShortestPull = 0.1f;  // of the way to the screen's edge
constexpr float kEdgeInset = 2;        // pixels
constexpr float kButtonMargin = 6;     // pixels
constexpr int kMostDraws = 50;         // draws until one is off every button

}  // namespace

Aim RandomShooter::operator()(const GameView& v, const Scene&, TryRng& rng) const {
    const Vec2 ball = v.screen.toPixel(v.player);
    const float w = static_cast<float>(v.screen.width), h = static_cast<float>(v.screen.height);
    Vec2 pixel = ball;
    for (int n = 0; n < kMostDraws; ++n) {
        const float angle = rng.range(0, kTurn);
        const float c = std::cos(angle), s = std::sin(angle);
        // How far the screen lets the pointer go that way.
        const float toX = c > 0 ? (w - 1 - kEdgeInset - ball.x) / c : c < 0 ? (kEdgeInset - ball.x) / c : 1e9f;
        const float toY = s > 0 ? (h - 1 - kEdgeInset - ball.y) / s : s < 0 ? (kEdgeInset - ball.y) / s : 1e9f;
        const float reach = std::max(std::min(toX, toY), 0.0f);
        const float pull = reach * rng.range(kShortestPull, 1);
        pixel = {std::clamp(ball.x + c * pull, 0.0f, w - 1), std::clamp(ball.y + s * pull, 0.0f, h - 1)};
        if (!TryLoop::onButton(v, pixel, kButtonMargin)) break;
    }
    return {pixel, pixel};
}

}  // namespace smile
