#include "levelgen/LevelLayout.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>

namespace smile::levelgen {

namespace {

constexpr float kPi = 3.14159265f;

// Gaps, world units.
constexpr float kCorridor = 1.3f;        // between fixed blocks, or a block and a wall: a ball passes
constexpr float kBallGap = 0.25f;        // between a ball and anything else
constexpr float kPlayerRoom = 1.2f;      // free space around the player's start
constexpr float kFaceFromPlayer = 2.6f;  // faces start at least this far from the player
constexpr float kTriggerFromPlayer = 2.5f;

// Screen furniture drawn over the field at 1280x720 (HUD icons and numbers, the pause icon):
// nothing is placed under them. Centre and full size.
struct Zone {
    Vec2 c, size;
};
constexpr Zone kKeepOut[] = {
    {{-5.8f, 4.2f}, {5.4f, 1.8f}},  // score icon and score
    {{7.1f, 4.2f}, {3.0f, 1.8f}},   // shots icon and shots left
    {{8.0f, -4.2f}, {1.4f, 1.8f}},  // pause icon
};

constexpr int kTriesPerObject = 400;
constexpr int kGatheringTries = 60;

/// Where things may be drawn from, world units.
using Area = LevelPlan::Area;
constexpr Area kObstacleSpots{-6.5f, 6.5f, -3.2f, 3.2f};
constexpr Area kTriggerSpots{-7.0f, 7.0f, -3.6f, 3.6f};
constexpr Area kFreeSpots{-8.0f, 8.0f, -4.2f, 4.2f};

// How the faces gather: the radius of the gathering and the least gap between two faces, each
// growing with the plan's spread.
constexpr float kGatherBase = 1.1f, kGatherBySpread = 8.0f;
constexpr float kFaceGapBase = 0.15f, kFaceGapBySpread = 0.9f;
// Decoys: blue faces in the way, some among the faces, some on the way to them, the rest anywhere.
constexpr float kDecoyAmongFaces = 0.5f;
constexpr float kDecoyOnTheWay = 0.35f;
constexpr float kDecoyNearBase = 2.5f, kDecoyNearBySpread = 5.0f;

// Fixed blocks: bars, posts and square blocks, mostly on the way from the player to the faces.
constexpr float kBlockThickness = 0.4f;
constexpr float kBarShortest = 1.2f, kBarLongest = 3.0f;
constexpr float kPostShortest = 1.2f, kPostLongest = 2.6f;
constexpr float kBlockSmallest = 0.7f, kBlockLargest = 1.2f;
constexpr float kBlockOnTheWay = 0.7f;                   // the share of blocks placed there
constexpr float kOnTheWayNearest = 0.25f, kOnTheWayFarthest = 0.85f;  // share of the way
constexpr float kOnTheWayAcross = 2.0f, kOnTheWayUpDown = 2.5f;      // scatter about the way
constexpr float kDecoyAcross = 1.2f;                                 // a blue face keeps closer to it

// Stars: off the straight way to the faces, yet in plain sight of the start and not too far.
constexpr float kStarOffTheWay = 1.6f;
constexpr float kStarNearest = 3.0f, kStarFarthest = 10.0f;
constexpr float kSightStep = 0.2f;  // the line of sight is checked at points this far apart

// Portals: the mouth in sight of the start and off the straight way, the exit near the faces.
constexpr float kPortalNearest = 2.5f, kPortalFarthest = 7.0f;
constexpr float kPortalOffTheWay = 1.5f;
constexpr float kPortalExitNear = 2.5f;
constexpr float kPortalApart = 4.0f;
// Launch pads: in sight of the start and off the way, throwing at a face they can see.
constexpr float kPadNearest = 2.5f, kPadFarthest = 6.5f;
constexpr float kPadFromFace = 2.5f;
constexpr float kPadSpeed = 10.0f;

// A pocket's gate lies on a wall between these (along the bottom and top walls it keeps to the
// right of the score, which covers the top left).
constexpr float kPocketLeftmost = -2.0f;
constexpr float kGateSlideExtra = 0.3f;  // the gate glides its own length and this much more
constexpr float kFlush = 0.01f;          // a glide ending this close to a wall ends on it

// The pocket a gate shuts: inside room around the face and the walls' thickness.
constexpr float kPocketSideRoom = 0.55f;
constexpr float kPocketDepthRoom = 0.9f;
constexpr float kPocketWall = 0.3f;
// A face in a pocket can only be hit by the player ball: it needs one hit more.
constexpr int kPocketHeadStart = 3;

/// mt19937 is the same everywhere; its library distributions are not, so draw our own.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : gen_(seed) {}
    float unit() { return static_cast<float>(gen_() >> 8) * (1.0f / 16777216.0f); }
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
    Vec2 in(const Area& a) { return {range(a.left, a.right), range(a.bottom, a.top)}; }
    /// A point within `radius` of `centre`, evenly over the disc.
    Vec2 near(Vec2 centre, float radius) {
        const float angle = range(0, 2 * kPi), d = radius * std::sqrt(unit());
        return {centre.x + d * std::cos(angle), centre.y + d * std::sin(angle)};
    }
    int below(int n) { return static_cast<int>(gen_() % static_cast<std::uint32_t>(n)); }
    bool chance(float p) { return unit() < p; }

private:
    std::mt19937 gen_;
};

struct Shape {
    bool circle = true;
    Vec2 c;
    float r = 0;
    Vec2 half;
    bool fixed = false;  ///< a static or sliding block: the corridor rule applies between two
};

Shape circleAt(Vec2 c, float r) { return {true, c, r, {}, false}; }
Shape boxAt(Vec2 c, Vec2 size, bool fixed = true) { return {false, c, 0, {size.x / 2, size.y / 2}, fixed}; }

float length(float x, float y) { return std::sqrt(x * x + y * y); }

/// Distance between the outlines; negative when they overlap.
float gap(const Shape& a, const Shape& b) {
    if (a.circle && b.circle) return length(a.c.x - b.c.x, a.c.y - b.c.y) - a.r - b.r;
    if (!a.circle && !b.circle) {
        const float gx = std::fabs(a.c.x - b.c.x) - a.half.x - b.half.x;
        const float gy = std::fabs(a.c.y - b.c.y) - a.half.y - b.half.y;
        if (gx < 0 && gy < 0) return std::max(gx, gy);
        return length(std::max(gx, 0.0f), std::max(gy, 0.0f));
    }
    const Shape& c = a.circle ? a : b;
    const Shape& box = a.circle ? b : a;
    const float px = std::clamp(c.c.x, box.c.x - box.half.x, box.c.x + box.half.x);
    const float py = std::clamp(c.c.y, box.c.y - box.half.y, box.c.y + box.half.y);
    return length(c.c.x - px, c.c.y - py) - c.r;
}

/// Smallest distance from the shape to the inside faces of the four walls.
float wallGap(const Shape& s) {
    const float hx = s.circle ? s.r : s.half.x;
    const float hy = s.circle ? s.r : s.half.y;
    return std::min({LevelLayout::kInnerHalfWidth - (s.c.x + hx), (s.c.x - hx) + LevelLayout::kInnerHalfWidth,
                     LevelLayout::kInnerHalfHeight - (s.c.y + hy), (s.c.y - hy) + LevelLayout::kInnerHalfHeight});
}

bool underScreenFurniture(const Shape& s) {
    for (const Zone& z : kKeepOut)
        if (gap(s, boxAt(z.c, z.size, false)) < 0) return true;
    return false;
}

class Builder {
public:
    Builder(const LevelPlan& plan, std::uint32_t seed) : plan_(plan), rng_(seed) {}

    std::optional<LevelContent> run() {
        if (!placePlayer() || !placeGates() || !placeFaces() || !placeObstacles() || !placeDecoys() ||
            !placeBumpers() || !placePortals() || !placePads() || !placeStars() || !placeTrigger())
            return std::nullopt;
        for (int n = 0; n < plan_.ice; ++n)
            for (PlacedBox& b : content_.obstacles)
                if (b.name == "rock" + std::to_string(n + 1)) b.iceHits = plan_.iceHits;
        return content_;
    }

private:
    /// Free of everything placed so far, with `need` between `s` and each other shape (the
    /// corridor between two blocks), inside the walls and clear of the screen furniture.
    bool fits(const Shape& s, float need, float needFromWall) const {
        if (wallGap(s) < needFromWall || underScreenFurniture(s)) return false;
        for (const Shape& o : taken_) {
            const float want = s.fixed && o.fixed ? kCorridor : std::max(need, kBallGap);
            if (gap(s, o) < want) return false;
        }
        return true;
    }

    bool placePlayer() {
        for (int i = 0; i < kTriesPerObject; ++i) {
            const Vec2 p = rng_.in(plan_.playerStarts);
            Shape s = circleAt(p, LevelLayout::kPlayerRadius);
            if (!fits(s, 0, kBallGap)) continue;
            content_.player = p;
            // The room kept around the start lets the ball leave in any direction.
            taken_.push_back(circleAt(p, LevelLayout::kPlayerRadius + kPlayerRoom));
            return true;
        }
        return false;
    }

    /// A pocket against a wall: two side walls, the wall behind, a gate in front that glides
    /// sideways along the wall. The first `gates` tested faces sit in pockets.
    bool placeGates() {
        for (int g = 0; g < plan_.gates; ++g) {
            bool placed = false;
            for (int i = 0; i < kTriesPerObject && !placed; ++i) placed = tryPocket(g);
            if (!placed) return false;
        }
        return true;
    }

    bool tryPocket(int g) {
        const float r = plan_.faceRadius;
        const float inner = r + kPocketSideRoom;          // half width inside
        const float depth = 2 * r + kPocketDepthRoom;     // from the wall to the gate
        const float span = 2 * (inner + kPocketWall);     // the gate's length
        // Side 0: bottom wall, 1: top wall, 2: right wall. Along: the position along that wall.
        const int side = rng_.below(3);
        const bool vertical = side == 2;
        const float alongMax = (vertical ? LevelLayout::kInnerHalfHeight : LevelLayout::kInnerHalfWidth) - span / 2;
        const float along = rng_.range(vertical ? -alongMax : kPocketLeftmost, alongMax);
        const float slide = span + kGateSlideExtra;
        const float dir = along > 0 ? -1.0f : 1.0f;  // the gate glides towards the middle

        // Local frame: u along the wall, v away from its inside face.
        auto at = [&](float u, float v) -> Vec2 {
            switch (side) {
                case 0: return {u, -LevelLayout::kInnerHalfHeight + v};
                case 1: return {u, LevelLayout::kInnerHalfHeight - v};
                default: return {LevelLayout::kInnerHalfWidth - v, u};
            }
        };
        auto size = [&](float su, float sv) -> Vec2 { return vertical ? Vec2{sv, su} : Vec2{su, sv}; };

        const Shape walls[] = {
            boxAt(at(along - inner - kPocketWall / 2, depth / 2), size(kPocketWall, depth)),
            boxAt(at(along + inner + kPocketWall / 2, depth / 2), size(kPocketWall, depth)),
        };
        const Shape gate = boxAt(at(along, depth + kPocketWall / 2), size(span, kPocketWall));
        const Shape gateEnd = boxAt(at(along + dir * slide, depth + kPocketWall / 2), size(span, kPocketWall));
        // The whole pocket and the gate's path, as one block, must keep a corridor to the rest.
        const Shape pocket = boxAt(at(along, (depth + kPocketWall) / 2), size(span, depth + kPocketWall));
        const Shape path = boxAt(at(along + dir * slide / 2, depth + kPocketWall / 2), size(span + slide, kPocketWall));
        if (underScreenFurniture(pocket) || underScreenFurniture(path) || wallGap(gateEnd) < 0) return false;
        // The glide must end short of a wall by a full corridor, or touch nothing at all.
        if (wallGap(gateEnd) < kCorridor && wallGap(gateEnd) > kFlush) return false;
        for (const Shape& o : taken_)
            if (gap(pocket, o) < kCorridor || gap(path, o) < kCorridor) return false;

        const char* sideNames[] = {"a", "b"};
        for (std::size_t w = 0; w < std::size(walls); ++w)
            content_.obstacles.push_back({"pocket" + std::to_string(g + 1) + sideNames[w], walls[w].c,
                                          {walls[w].half.x * 2, walls[w].half.y * 2}});
        const Vec2 end = gateEnd.c;
        content_.gates.push_back({"gate" + std::to_string(g + 1), gate.c, {gate.half.x * 2, gate.half.y * 2}, end});
        (plan_.gateGuardsStar ? pocketStars_ : pocketFaces_).push_back(at(along, r + kPocketDepthRoom / 2));
        taken_.push_back(pocket);
        taken_.push_back(path);
        return true;
    }

    bool placeFaces() {
        const float r = plan_.faceRadius;
        for (std::size_t i = 0; i < pocketFaces_.size(); ++i)
            content_.faces.push_back(
                {"face" + std::to_string(i + 1), pocketFaces_[i], r, false, std::max(startOf(i), kPocketHeadStart)});

        // The free faces gather round one centre; the spread widens the gathering.
        const float gather = kGatherBase + plan_.spread * kGatherBySpread;
        const float between = kFaceGapBase + kFaceGapBySpread * plan_.spread;
        for (int attempt = 0; attempt < kGatheringTries; ++attempt) {
            const Vec2 centre = rng_.in(plan_.faceCentres);
            std::vector<Shape> faces;
            std::vector<Vec2> spots;
            for (int f = static_cast<int>(pocketFaces_.size()); f < plan_.tested; ++f) {
                bool placed = false;
                for (int i = 0; i < kTriesPerObject && !placed; ++i) {
                    const Vec2 p = rng_.near(centre, gather);
                    const Shape s = circleAt(p, r);
                    if (length(p.x - content_.player.x, p.y - content_.player.y) < kFaceFromPlayer) continue;
                    if (!fits(s, kBallGap, kBallGap)) continue;
                    bool apart = true;
                    for (const Shape& o : faces) apart = apart && gap(s, o) >= between;
                    if (!apart) continue;
                    faces.push_back(s);
                    spots.push_back(p);
                    placed = true;
                }
                if (!placed) break;
            }
            if (static_cast<int>(pocketFaces_.size() + spots.size()) < plan_.tested) continue;
            for (std::size_t i = 0; i < spots.size(); ++i) {
                const std::size_t n = content_.faces.size();
                content_.faces.push_back({"face" + std::to_string(n + 1), spots[i], r, false, startOf(n)});
            }
            for (const Shape& s : faces) taken_.push_back(s);
            for (const Vec2& p : pocketFaces_) taken_.push_back(circleAt(p, r));
            for (const Vec2& p : pocketStars_) taken_.push_back(circleAt(p, LevelLayout::kStarRadius));
            centre_ = centre;
            return true;
        }
        return false;
    }

    bool placeObstacles() {
        for (int n = 0; n < plan_.obstacles; ++n) {
            bool placed = false;
            for (int i = 0; i < kTriesPerObject && !placed; ++i) {
                Vec2 size;
                switch (rng_.below(3)) {
                    case 0: size = {rng_.range(kBarShortest, kBarLongest), kBlockThickness}; break;
                    case 1: size = {kBlockThickness, rng_.range(kPostShortest, kPostLongest)}; break;
                    default: {
                        const float side = rng_.range(kBlockSmallest, kBlockLargest);
                        size = {side, side};
                    }
                }
                // Mostly between the player and the faces, where they shape the shots.
                Vec2 p;
                if (plan_.teaching || rng_.chance(kBlockOnTheWay)) {
                    const float f = rng_.range(kOnTheWayNearest, kOnTheWayFarthest);
                    p = {content_.player.x + (centre_.x - content_.player.x) * f +
                             rng_.range(-kOnTheWayAcross, kOnTheWayAcross),
                         content_.player.y + (centre_.y - content_.player.y) * f +
                             rng_.range(-kOnTheWayUpDown, kOnTheWayUpDown)};
                } else {
                    p = rng_.in(kObstacleSpots);
                }
                const Shape s = boxAt(p, size);
                if (!fits(s, kBallGap, kCorridor)) continue;
                if (gap(s, circleAt(content_.player, LevelLayout::kPlayerRadius)) < kPlayerRoom) continue;
                taken_.push_back(s);
                content_.obstacles.push_back({"rock" + std::to_string(n + 1), p, size});
                placed = true;
            }
            if (!placed) return false;
        }
        return true;
    }

    bool placeDecoys() {
        for (int n = 0; n < plan_.decoys; ++n) {
            auto put = [&](Vec2 p) { content_.faces.push_back({"decoy" + std::to_string(n + 1), p, plan_.faceRadius, true, 0}); };
            const float where = plan_.teaching ? 0.0f : rng_.unit();
            if (where < kDecoyOnTheWay) {
                if (placeOnTheWay(plan_.faceRadius, put)) continue;
            } else if (where < kDecoyOnTheWay + kDecoyAmongFaces) {
                if (placeCircle(plan_.faceRadius, kDecoyNearBase + plan_.spread * kDecoyNearBySpread, put)) continue;
            }
            if (!placeCircle(plan_.faceRadius, 0, put)) return false;
        }
        return true;
    }

    /// A star is worth a shot of its own: away from the straight way to the faces, in plain
    /// sight of the start.
    bool placeStars() {
        // A star shut in a pocket is the prize of the pad.
        for (const Vec2& p : pocketStars_) content_.stars.push_back(p);
        for (int n = 0; n < plan_.stars; ++n) {
            bool placed = false;
            for (int i = 0; i < kTriesPerObject && !placed; ++i) {
                const Vec2 p = rng_.in(kFreeSpots);
                const Shape s = circleAt(p, LevelLayout::kStarRadius);
                const float fromStart = length(p.x - content_.player.x, p.y - content_.player.y);
                if (fromStart < kStarNearest || fromStart > kStarFarthest) continue;
                if (distanceToWay(p) < kStarOffTheWay || !fits(s, kBallGap, kBallGap) || !inSightOfStart(p)) continue;
                taken_.push_back(s);
                content_.stars.push_back(p);
                placed = true;
            }
            if (!placed) return false;
        }
        return true;
    }

    /// From the player's start to the faces' centre.
    float distanceToWay(Vec2 p) const {
        const Vec2 a = content_.player, b = centre_;
        const float dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
        const float f = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
        return length(p.x - (a.x + dx * f), p.y - (a.y + dy * f));
    }

    /// The player ball rolling straight from its start to `p` passes every block and face.
    bool inSightOfStart(Vec2 p) const {
        const Vec2 a = content_.player;
        const float d = length(p.x - a.x, p.y - a.y);
        const int steps = static_cast<int>(d / kSightStep);
        for (int k = 1; k < steps; ++k) {
            const float f = static_cast<float>(k) / static_cast<float>(steps);
            const Shape ball = circleAt({a.x + (p.x - a.x) * f, a.y + (p.y - a.y) * f}, LevelLayout::kPlayerRadius);
            for (std::size_t o = 1; o < taken_.size(); ++o)  // taken_[0] is the room around the start
                if (gap(ball, taken_[o]) < 0) return false;
        }
        return true;
    }

    /// A circle between the player and the faces, close to the straight way.
    template <class Put>
    bool placeOnTheWay(float radius, Put put) {
        for (int i = 0; i < kTriesPerObject; ++i) {
            const float f = rng_.range(kOnTheWayNearest, kOnTheWayFarthest);
            const Vec2 p{content_.player.x + (centre_.x - content_.player.x) * f + rng_.range(-kDecoyAcross, kDecoyAcross),
                         content_.player.y + (centre_.y - content_.player.y) * f + rng_.range(-kDecoyAcross, kDecoyAcross)};
            const Shape s = circleAt(p, radius);
            if (!fits(s, kBallGap, kBallGap)) continue;
            taken_.push_back(s);
            put(p);
            return true;
        }
        return false;
    }

    /// Bumpers stand on the way to the faces, where a shot that is off is thrown away and one
    /// that is on is sent on; the later ones among the faces.
    bool placeBumpers() {
        for (int n = 0; n < plan_.bumpers; ++n) {
            auto put = [&](Vec2 p) {
                taken_.back().fixed = true;
                content_.bumpers.push_back(p);
            };
            if (n == 0 && placeOnTheWay(LevelLayout::kBumperRadius, put)) continue;
            if (!placeCircle(LevelLayout::kBumperRadius, kDecoyNearBase + plan_.spread * kDecoyNearBySpread, put))
                return false;
        }
        return true;
    }

    /// A portal pair: the mouth off the straight way but in sight of the start, the exit by the
    /// faces, so the portal is a second way in past what stands in the first.
    bool placePortals() {
        for (int n = 0; n < plan_.portals; ++n) {
            bool placed = false;
            for (int i = 0; i < kTriesPerObject && !placed; ++i) {
                const Vec2 mouth = rng_.in(kObstacleSpots);
                const float fromStart = length(mouth.x - content_.player.x, mouth.y - content_.player.y);
                if (fromStart < kPortalNearest || fromStart > kPortalFarthest) continue;
                const Shape m = circleAt(mouth, LevelLayout::kPortalRadius);
                if (distanceToWay(mouth) < kPortalOffTheWay || !fits(m, kBallGap, kBallGap) || !inSightOfStart(mouth))
                    continue;
                taken_.push_back(m);
                bool exitPlaced = false;
                for (int j = 0; j < kTriesPerObject && !exitPlaced; ++j) {
                    const Vec2 exit = rng_.near(centre_, kPortalExitNear + plan_.spread * kDecoyNearBySpread);
                    const Shape e = circleAt(exit, LevelLayout::kPortalRadius);
                    if (length(exit.x - mouth.x, exit.y - mouth.y) < kPortalApart || !fits(e, kBallGap, kBallGap)) continue;
                    taken_.push_back(e);
                    content_.portals.push_back({mouth, exit});
                    exitPlaced = true;
                }
                if (!exitPlaced) taken_.pop_back();
                placed = exitPlaced;
            }
            if (!placed) return false;
        }
        return true;
    }

    /// A launch pad off the way, in sight of the start, throwing straight at a free face it can
    /// see: a second way to that face for a shot that reaches the pad squarely.
    bool placePads() {
        for (int n = 0; n < plan_.pads; ++n) {
            bool placed = false;
            for (int i = 0; i < kTriesPerObject && !placed; ++i) {
                const Vec2 at = rng_.in(kObstacleSpots);
                const float fromStart = length(at.x - content_.player.x, at.y - content_.player.y);
                if (fromStart < kPadNearest || fromStart > kPadFarthest) continue;
                const Shape s = circleAt(at, LevelLayout::kPadRadius);
                if (distanceToWay(at) < kPortalOffTheWay || !fits(s, kBallGap, kBallGap) || !inSightOfStart(at)) continue;
                const std::size_t first = pocketFaces_.size();
                if (first >= static_cast<std::size_t>(plan_.tested)) return true;  // every face is shut away
                const PlacedFace& f = content_.faces[first + static_cast<std::size_t>(rng_.below(plan_.tested - static_cast<int>(first)))];
                const float d = length(f.position.x - at.x, f.position.y - at.y);
                if (d < kPadFromFace || !inSight(at, f.position, f.radius)) continue;
                taken_.push_back(s);
                content_.pads.push_back({at, {(f.position.x - at.x) / d * kPadSpeed, (f.position.y - at.y) / d * kPadSpeed}});
                placed = true;
            }
            if (!placed) return false;
        }
        return true;
    }

    /// The ball rolling from `a` towards `p` meets nothing before it touches a circle of
    /// `radius` at `p`.
    bool inSight(Vec2 a, Vec2 p, float radius) const {
        const float d = length(p.x - a.x, p.y - a.y);
        const float stop = d - radius - LevelLayout::kPlayerRadius;
        for (float s = kSightStep; s < stop; s += kSightStep) {
            const Shape ball = circleAt({a.x + (p.x - a.x) * s / d, a.y + (p.y - a.y) * s / d}, LevelLayout::kPlayerRadius);
            for (std::size_t o = 1; o < taken_.size(); ++o)
                if (gap(ball, taken_[o]) < 0) return false;
        }
        return true;
    }

    int startOf(std::size_t face) const {
        return face < plan_.startTouches.size() ? plan_.startTouches[face] : 0;
    }

    bool placeTrigger() {
        if (content_.gates.empty()) return true;
        for (int i = 0; i < kTriesPerObject; ++i) {
            const Vec2 p = rng_.in(kTriggerSpots);
            const Shape s = boxAt(p, {LevelLayout::kTriggerSide, LevelLayout::kTriggerSide}, false);
            if (length(p.x - content_.player.x, p.y - content_.player.y) < kTriggerFromPlayer) continue;
            if (!fits(s, kBallGap, kBallGap)) continue;
            taken_.push_back(s);
            content_.trigger = p;
            return true;
        }
        return false;
    }

    /// A free spot for a circle, near the faces' centre when `near` is above 0.
    template <class Put>
    bool placeCircle(float radius, float near, Put put) {
        for (int i = 0; i < kTriesPerObject; ++i) {
            const Vec2 p = near > 0 ? rng_.near(centre_, near) : rng_.in(kFreeSpots);
            const Shape s = circleAt(p, radius);
            if (!fits(s, kBallGap, kBallGap)) continue;
            taken_.push_back(s);
            put(p);
            return true;
        }
        return false;
    }

    const LevelPlan& plan_;
    Rng rng_;
    LevelContent content_;
    std::vector<Shape> taken_;
    std::vector<Vec2> pocketFaces_;
    std::vector<Vec2> pocketStars_;
    Vec2 centre_{};
};

}  // namespace

std::optional<LevelContent> LevelLayout::build(const LevelPlan& plan, std::uint32_t seed) {
    return Builder(plan, seed).run();
}

}  // namespace smile::levelgen
