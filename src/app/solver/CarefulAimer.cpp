#include "app/solver/CarefulAimer.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "game/SharedState.hpp"
#include "platform/api/Object.hpp"
#include "platform/engine/Scene.hpp"
#include "playfield/Bumper.hpp"
#include "playfield/Destroyer.hpp"
#include "playfield/DragBall.hpp"
#include "playfield/FaceBall.hpp"
#include "playfield/LaunchPad.hpp"
#include "playfield/Portal.hpp"

namespace smile {

namespace {

// Looking for a clear way: the rolling ball is checked every quarter of its radius along the
// line, against obstacles grown by the ball and this much more.
constexpr float kSightStep = 0.25f;     // of the ball's radius
constexpr float kClearance = 0.05f;     // world units
// A carom: the face hit on the side that sends it on into another needy face (the ball aimed
// at where it must be at contact). Worth more than a plain hit while the cut stays thin enough
// to carry the face on.
constexpr float kCaromBonus = 2.0f;     // score multiplier of a carom over a plain hit
constexpr float kThinnestCut = 0.7f;    // cosine of the widest cut angle tried (45 degrees)
constexpr float kCaromReach = 4.0f;     // world units: a longer carom is worth less
constexpr float kCaromCarry = 0.5f;     // the pull also covers this share of the face-to-face way
constexpr float kBestShare = 0.75f;     // the best-scored target, else another by score
// A bank: a face with no clear way, reached off one of the field's walls; worth less than a
// straight hit of the same length.
constexpr float kBankShare = 0.5f;
// A relay: a launch pad thrown at a face, or a portal whose partner sends the ball on at one.
constexpr float kRelayShare = 0.7f;
// Props a careful player uses when a face is shut off like a bank: worth as much as one.
// A bumper sends the ball back as a mirror would, plus its kick along the line from its centre;
// the aim is the spot on it whose rebound runs at the face, judged at a typical shot's speed.
constexpr int kBumperSpots = 90;          // spots tried round a bumper
constexpr float kShotSpeed = 12.0f;       // world units per second at the bumper
constexpr float kBumperBounce = 0.6f;     // restitution of the ball and bumper, the larger
constexpr float kRoughKick = 6.0f;        // Bumper's usual kick
constexpr float kOnTarget = 0.6f;         // of the face's and ball's radii: a rebound this close hits
constexpr float kPi = 3.14159265f;
// The pull: a little past the target, never too short to move the ball.
constexpr float kPullPast = 1.8f;       // of the way to go
constexpr float kLeastPull = 4.0f;      // world units
// The pointer stays this far inside the screen once the miss is added, and off the buttons.
constexpr float kScreenMargin = 2;      // pixels
constexpr float kButtonMargin = 6;      // pixels
constexpr float kBackOff = 0.9f;        // the pull shortened by this until off every button
constexpr int kMostBackOffs = 20;

struct Box {
    Vec2 centre, half;
    float angle = 0;  ///< radians, counter-clockwise (a turning bar as it stands now)
};

struct Disc {
    Vec2 centre;
    float radius;
};

struct Goal {
    Vec2 at;             ///< where the ball is aimed
    float way = 0;       ///< the distance the pull is judged by
    float score = 0;
};

Vec2 minus(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
float norm(Vec2 v) { return std::hypot(v.x, v.y); }

/// The solid things a careful player steers round: blocks and gates by their drawn size.
std::vector<Box> solidBoxes(const Scene& scene) {
    std::vector<Box> boxes;
    for (const auto& o : scene.objects()) {
        if (o->destroyed() || !o->body() || o->body()->isSensor() || !o->spriteRenderer()) continue;
        if (o->behaviour<FaceBall>() || o->behaviour<DragBall>() || o->behaviour<Bumper>() ||
            o->name().rfind("wall", 0) == 0)
            continue;
        const Vec3 p = o->position();
        const Vec2 size = {o->spriteRenderer()->size.x, o->spriteRenderer()->size.y};
        boxes.push_back({{p.x, p.y}, {size.x / 2, size.y / 2}, o->body()->angle()});
    }
    return boxes;
}

/// Stars still lying in the field.
std::vector<Vec2> starsLeft(const Scene& scene) {
    std::vector<Vec2> stars;
    for (const auto& o : scene.objects())
        if (!o->destroyed() && o->behaviour<Destroyer>()) stars.push_back({o->position().x, o->position().y});
    return stars;
}

/// The bumpers, round, by their drawn size.
std::vector<Disc> bumpersOf(const Scene& scene) {
    std::vector<Disc> out;
    for (const auto& o : scene.objects())
        if (!o->destroyed() && o->behaviour<Bumper>() && o->spriteRenderer())
            out.push_back({{o->position().x, o->position().y}, o->spriteRenderer()->size.x / 2});
    return out;
}

struct PortalPair {
    Vec2 mouth, exit;
};

/// Every portal with the centre of the portal a ball comes out of.
std::vector<PortalPair> portalsOf(const Scene& scene) {
    std::vector<PortalPair> out;
    for (const auto& o : scene.objects()) {
        const Portal* p = o->destroyed() ? nullptr : o->behaviour<Portal>();
        if (!p || p->partner.ids.empty()) continue;
        const Object* exit = nullptr;
        for (const auto& e : scene.objects())
            if (e->id() == p->partner.ids[0] && !e->destroyed()) exit = e.get();
        if (!exit) continue;
        out.push_back({{o->position().x, o->position().y}, {exit->position().x, exit->position().y}});
    }
    return out;
}

bool needsHits(const BallView& b) { return b.tested && b.touches < kLastTouch; }

/// Distance from `p` to the box, 0 inside.
float distanceToBox(Vec2 p, const Box& b) {
    // In the box's own frame.
    const float c = std::cos(b.angle), s = std::sin(b.angle);
    const Vec2 r = minus(p, b.centre);
    const float x = c * r.x + s * r.y, y = -s * r.x + c * r.y;
    const float dx = std::max(std::fabs(x) - b.half.x, 0.0f);
    const float dy = std::max(std::fabs(y) - b.half.y, 0.0f);
    return std::hypot(dx, dy);
}

/// The ball walked from `from` along the line to `to`, stopping where it would touch a target
/// of radius `toRadius`, meets no box and no disc to avoid.
bool clearWay(Vec2 from, Vec2 to, float toRadius, float ball, const std::vector<Box>& boxes,
              const std::vector<Disc>& avoid) {
    const Vec2 d = minus(to, from);
    const float length = norm(d);
    const float stop = length - toRadius - ball;
    if (stop <= 0) return true;
    const float step = ball * kSightStep;
    for (float s = 0; s <= stop; s += step) {
        const Vec2 p{from.x + d.x * s / length, from.y + d.y * s / length};
        for (const Box& b : boxes)
            if (distanceToBox(p, b) < ball + kClearance) return false;
        for (const Disc& c : avoid)
            if (norm(minus(p, c.centre)) < c.radius + ball + kClearance) return false;
    }
    return true;
}

float distanceFrom(Vec2 a, Vec2 b, float least) { return std::max(norm(minus(a, b)), least); }

/// The caroms off face `a` into the other needy faces whose ways are clear.
void addCaroms(const GameView& v, const BallView& a, const std::vector<BallView>& needy, const std::vector<Box>& boxes,
               const std::vector<Disc>& avoid, std::vector<Goal>& out) {
    for (const BallView& b : needy) {
        if (b.name == a.name) continue;
        const Vec2 ab = minus(b.position, a.position);
        const float abLength = norm(ab);
        if (abLength < 1e-4f) continue;
        // Where the ball's centre must be when it meets `a` to send `a` along ab.
        const float touch = a.radius + v.playerRadius;
        const Vec2 ghost{a.position.x - ab.x / abLength * touch, a.position.y - ab.y / abLength * touch};
        const Vec2 in = minus(ghost, v.player);
        const float inLength = norm(in);
        if (inLength < 1e-4f) continue;
        const float cut = (in.x * ab.x + in.y * ab.y) / (inLength * abLength);
        if (cut < kThinnestCut) continue;
        if (!clearWay(v.player, ghost, 0, v.playerRadius, boxes, avoid)) continue;
        if (!clearWay(a.position, b.position, b.radius, a.radius, boxes, avoid)) continue;
        const float way = inLength + kCaromCarry * abLength;
        const float score = kCaromBonus * cut * cut / (1 + abLength / kCaromReach) /
                            distanceFrom(a.position, v.player, v.playerRadius);
        out.push_back({ghost, way, score});
    }
}

/// A prop that sends the ball on: where it comes out, and which way (a unit vector); a pad
/// throws at its own speed, a portal keeps the ball's.
struct Relay {
    Vec2 enter, exit, dir;
    bool keepsSpeed = false;
};

std::vector<Relay> relays(const Scene& scene, Vec2 player) {
    std::vector<Relay> out;
    for (const auto& o : scene.objects()) {
        if (o->destroyed()) continue;
        const Vec2 at{o->position().x, o->position().y};
        if (const LaunchPad* pad = o->behaviour<LaunchPad>()) {
            const float speed = norm(pad->launch);
            if (speed > 0) out.push_back({at, at, {pad->launch.x / speed, pad->launch.y / speed}, false});
        } else if (const Portal* portal = o->behaviour<Portal>(); portal && !portal->partner.ids.empty()) {
            const ObjectId partnerId = portal->partner.ids.front();
            const Object* partner = nullptr;
            for (const auto& other : scene.objects())
                if (other->id() == partnerId && !other->destroyed()) partner = other.get();
            const Vec2 in = minus(at, player);
            const float length = norm(in);
            if (partner && length > 1e-4f)
                out.push_back({at, {partner->position().x, partner->position().y}, {in.x / length, in.y / length}, true});
        }
    }
    return out;
}

/// Shots into a relay that sends the ball on into a needy face by a clear way.
void addRelays(const GameView& v, const Scene& scene, const std::vector<BallView>& needy, const std::vector<Box>& boxes,
               const std::vector<Disc>& avoid, std::vector<Goal>& out) {
    const float ball = v.playerRadius;
    for (const Relay& r : relays(scene, v.player)) {
        if (!clearWay(v.player, r.enter, 0, ball, boxes, avoid)) continue;
        for (const BallView& f : needy) {
            const Vec2 to = minus(f.position, r.exit);
            const float along = to.x * r.dir.x + to.y * r.dir.y;
            const float across = std::fabs(to.x * r.dir.y - to.y * r.dir.x);
            if (along <= 0 || across > f.radius + ball) continue;
            if (!clearWay(r.exit, f.position, f.radius, ball, boxes, avoid)) continue;
            const float way = norm(minus(r.enter, v.player)) + (r.keepsSpeed ? along : 0);
            out.push_back({r.enter, way, kRelayShare / std::max(norm(minus(r.enter, v.player)) + along, ball)});
        }
    }
}

/// The one-wall banks to face `f` whose two legs are clear: the ball's centre meets the wall
/// where the line to the face's mirror image in that wall crosses it.
void addBanks(const GameView& v, const BallView& f, const std::vector<Box>& boxes, const std::vector<Disc>& avoid,
              std::vector<Goal>& out) {
    if (!v.field) return;
    const Rect& r = *v.field;
    const float ball = v.playerRadius;
    struct Wall {
        bool vertical;
        float at;  ///< x of a vertical wall's line for the ball's centre, else y
    };
    const Wall walls[] = {{true, r.x + ball}, {true, r.x + r.w - ball}, {false, r.y + ball}, {false, r.y + r.h - ball}};
    for (const Wall& w : walls) {
        const Vec2 mirror = w.vertical ? Vec2{2 * w.at - f.position.x, f.position.y} : Vec2{f.position.x, 2 * w.at - f.position.y};
        const float from = w.vertical ? v.player.x : v.player.y, to = w.vertical ? mirror.x : mirror.y;
        if (std::fabs(to - from) < 1e-4f) continue;
        const float t = (w.at - from) / (to - from);
        if (t <= 0 || t >= 1) continue;
        const Vec2 bank{v.player.x + (mirror.x - v.player.x) * t, v.player.y + (mirror.y - v.player.y) * t};
        if (bank.x < r.x || bank.x > r.x + r.w || bank.y < r.y || bank.y > r.y + r.h) continue;
        if (!clearWay(v.player, bank, 0, ball, boxes, avoid) || !clearWay(bank, f.position, f.radius, ball, boxes, avoid))
            continue;
        const float way = norm(minus(bank, v.player)) + norm(minus(f.position, bank));
        out.push_back({bank, way, kBankShare / std::max(way, ball)});
    }
}

float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

/// How far the line from `from` along unit `u` passes from `p`, or a large number when `p` is
/// behind.
float missBy(Vec2 from, Vec2 u, Vec2 p) {
    const Vec2 d = minus(p, from);
    if (d.x * u.x + d.y * u.y <= 0) return 1e9f;
    return std::fabs(cross(u, d));
}

/// Shots through a portal to face `f`: the ball keeps its way through the pair, so the aim is the
/// line from the start whose way out of the far portal runs at the face, as long as it still
/// crosses the near portal's mouth.
void addPortalAims(const GameView& v, const BallView& f, const std::vector<PortalPair>& portals,
                   const std::vector<Box>& boxes, const std::vector<Disc>& avoid, std::vector<Goal>& out) {
    const float ball = v.playerRadius;
    for (const PortalPair& p : portals) {
        const Vec2 out2face = minus(f.position, p.exit);
        const float length = norm(out2face);
        if (length < 1e-4f) continue;
        const Vec2 u{out2face.x / length, out2face.y / length};
        if (missBy(v.player, u, p.mouth) > ball) continue;  // that way misses the mouth
        if (!clearWay(v.player, p.mouth, ball, ball, boxes, avoid) ||
            !clearWay(p.exit, f.position, f.radius, ball, boxes, avoid))
            continue;
        const float toMouth = norm(minus(p.mouth, v.player));
        const float way = toMouth + length;
        out.push_back({{v.player.x + u.x * toMouth, v.player.y + u.y * toMouth}, way, kBankShare / std::max(way, ball)});
    }
}

/// Shots off a bumper to face `f`: the spot on the bumper whose rebound runs nearest the face.
void addBumperAims(const GameView& v, const BallView& f, const std::vector<Disc>& bumpers,
                   const std::vector<Box>& boxes, const std::vector<Disc>& avoid, std::vector<Goal>& out) {
    const float ball = v.playerRadius;
    for (std::size_t b = 0; b < bumpers.size(); ++b) {
        const Disc& bumper = bumpers[b];
        std::vector<Disc> others = avoid;
        for (std::size_t o = 0; o < bumpers.size(); ++o)
            if (o != b) others.push_back(bumpers[o]);
        float bestMiss = (f.radius + ball) * kOnTarget;
        std::optional<Vec2> best;
        for (int k = 0; k < kBumperSpots; ++k) {
            const float angle = 2 * kPi * static_cast<float>(k) / kBumperSpots;
            const Vec2 n{std::cos(angle), std::sin(angle)};
            const Vec2 at{bumper.centre.x + n.x * (bumper.radius + ball), bumper.centre.y + n.y * (bumper.radius + ball)};
            const Vec2 in = minus(at, v.player);
            const float inLength = norm(in);
            if (inLength < 1e-4f) continue;
            const Vec2 vIn{in.x / inLength * kShotSpeed, in.y / inLength * kShotSpeed};
            const float into = vIn.x * n.x + vIn.y * n.y;
            if (into >= 0) continue;  // the ball would have to come from inside
            const Vec2 vOut{vIn.x - (1 + kBumperBounce) * into * n.x + kRoughKick * n.x,
                            vIn.y - (1 + kBumperBounce) * into * n.y + kRoughKick * n.y};
            const float speed = norm(vOut);
            const float miss = missBy(at, {vOut.x / speed, vOut.y / speed}, f.position);
            if (miss >= bestMiss) continue;
            if (!clearWay(v.player, at, 0, ball, boxes, others) || !clearWay(at, f.position, f.radius, ball, boxes, others))
                continue;
            bestMiss = miss;
            best = at;
        }
        if (!best) continue;
        const float way = norm(minus(*best, v.player)) + norm(minus(f.position, *best));
        out.push_back({*best, way, kBankShare / std::max(way, ball)});
    }
}

std::vector<Goal> goals(const GameView& v, const Scene& scene) {
    const std::vector<Box> boxes = solidBoxes(scene);
    std::vector<BallView> needy;
    const std::vector<Disc> bumpers = bumpersOf(scene);
    const std::vector<PortalPair> portals = portalsOf(scene);
    std::vector<Disc> avoid = bumpers;
    for (const BallView& b : v.balls) {
        if (needsHits(b)) needy.push_back(b);
        else avoid.push_back({b.position, b.radius});
    }
    std::vector<Disc> faces;  // a bumper's rebound is judged without the bumpers themselves
    for (std::size_t i = bumpers.size(); i < avoid.size(); ++i) faces.push_back(avoid[i]);
    std::vector<Goal> clear;
    auto plain = [&](Vec2 at) {
        const float d = distanceFrom(at, v.player, v.playerRadius);
        clear.push_back({at, d, 1 / d});
    };
    bool someShut = false;
    for (const BallView& b : needy) {
        if (!clearWay(v.player, b.position, b.radius, v.playerRadius, boxes, avoid)) {
            someShut = true;
            addBanks(v, b, boxes, avoid, clear);
            addPortalAims(v, b, portals, boxes, avoid, clear);
            addBumperAims(v, b, bumpers, boxes, faces, clear);
            continue;
        }
        plain(b.position);
        addCaroms(v, b, needy, boxes, avoid, clear);
    }
    addRelays(v, scene, needy, boxes, avoid, clear);
    if (v.trigger && someShut && clearWay(v.player, *v.trigger, 0, v.playerRadius, boxes, avoid)) plain(*v.trigger);
    // A star only with shots to spare: more than the faces still to cheer up.
    if (shared::DragBall::chance > static_cast<int>(needy.size()))
        for (Vec2 star : starsLeft(scene))
            if (clearWay(v.player, star, 0, v.playerRadius, boxes, avoid)) plain(star);
    if (clear.empty()) {
        // No clear way: straight at the nearest needy face anyway, and hope for the bounce.
        const BallView* nearest = nullptr;
        for (const BallView& b : needy)
            if (!nearest || norm(minus(b.position, v.player)) < norm(minus(nearest->position, v.player))) nearest = &b;
        plain(nearest ? nearest->position : Vec2{v.player.x + 1, v.player.y});
    }
    return clear;
}

const Goal& pick(const std::vector<Goal>& goals, TryRng& rng) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < goals.size(); ++i)
        if (goals[i].score > goals[best].score) best = i;
    if (goals.size() == 1 || rng.chance(kBestShare)) return goals[best];
    float total = 0;
    for (std::size_t i = 0; i < goals.size(); ++i)
        if (i != best) total += goals[i].score;
    float draw = rng.range(0, total);
    for (std::size_t i = 0; i < goals.size(); ++i) {
        if (i == best) continue;
        draw -= goals[i].score;
        if (draw <= 0) return goals[i];
    }
    return goals[best];
}

/// A spot in the disc of radius `r`, every spot equally likely.
Vec2 missWithin(float r, TryRng& rng) {
    if (r <= 0) return {0, 0};
    for (;;) {
        const Vec2 m{rng.range(-1, 1), rng.range(-1, 1)};
        if (m.x * m.x + m.y * m.y <= 1) return {m.x * r, m.y * r};
    }
}

}  // namespace

Aim CarefulAimer::operator()(const GameView& v, const Scene& scene, TryRng& rng) const {
    const auto gs = goals(v, scene);
    const Goal& goal = pick(gs, rng);
    const Vec2 d = minus(goal.at, v.player);
    const float distance = norm(d);
    const Vec2 u = distance < 1e-4f ? Vec2{1, 0} : Vec2{d.x / distance, d.y / distance};
    const Vec2 miss = missWithin(aimError_, rng);
    const Vec2 ballPixel = v.screen.toPixel(v.player);
    // The intended spot stays far enough inside the screen that the miss never needs clamping.
    const float inset = kScreenMargin + aimError_;
    const float w = static_cast<float>(v.screen.width), h = static_cast<float>(v.screen.height);
    float pull = std::max(goal.way * kPullPast, kLeastPull);
    Aim aim{};
    for (int n = 0; n <= kMostBackOffs; ++n, pull *= kBackOff) {
        Vec2 spot = v.screen.toPixel({v.player.x + u.x * pull, v.player.y + u.y * pull});
        // Shortened along the line, not clamped sideways, so the direction holds at the edge.
        const Vec2 off = minus(spot, ballPixel);
        float keep = 1;
        if (off.x > 0) keep = std::min(keep, (w - 1 - inset - ballPixel.x) / off.x);
        if (off.x < 0) keep = std::min(keep, (inset - ballPixel.x) / off.x);
        if (off.y > 0) keep = std::min(keep, (h - 1 - inset - ballPixel.y) / off.y);
        if (off.y < 0) keep = std::min(keep, (inset - ballPixel.y) / off.y);
        keep = std::max(keep, 0.0f);
        spot = {ballPixel.x + off.x * keep, ballPixel.y + off.y * keep};
        aim = {spot, {spot.x + miss.x, spot.y + miss.y}};
        if (!TryLoop::onButton(v, aim.pixel, kButtonMargin)) break;
    }
    return aim;
}

}  // namespace smile
