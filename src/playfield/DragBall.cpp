#include "playfield/DragBall.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "platform/api/Object.hpp"
#include "platform/api/Sound.hpp"
#include "playfield/box_Move.hpp"

namespace smile {

namespace {
constexpr float kShotForce = 250.0f;        // force per unit of Length along the aim
constexpr float kShotDrag = 0.8f;           // linear drag once a shot is fired
constexpr float kOutOfShotsWait = 5.0f;     // seconds from an empty budget to DragBall::end = 2
constexpr float kLineStartBack = 5.0f;      // the aim line starts this far behind the ball (-z)
constexpr float kLengthOffset = 7.0f;       // subtracted from the aim line's length
constexpr float kLineStartWidth = 0.15f;
constexpr float kLineEndWidth = 0.35f;
constexpr std::int32_t kTwoShotRefund = 2;  // pause icon
constexpr std::int32_t kOneShotRefund = 1;  // exit dialog's "no"
constexpr std::int32_t kRequested = 1;
constexpr const char* kBlockName = "block";
constexpr const char* kShotSound = "shot";
// The shot sounds louder the longer the pull: from kSoftestShot at no pull to full at this Length
// (a long pull across the field). Even the softest stands clearly out of the level's music.
constexpr float kFullPullLength = 4.0f;
constexpr float kSoftestShot = 0.75f;

float shotVolume(float length) {
    const float pull = std::clamp(length / kFullPullLength, 0.0f, 1.0f);
    return kSoftestShot + (1 - kSoftestShot) * pull;
}

// The aim line's heat: force (as a share of a strong shot) to colour, cool blue through yellow
// at a strong shot to red at a very strong one.
struct Heat {
    float share;
    Color color;
};
constexpr Heat kHeat[] = {
    {0.0f, {90, 170, 255, 235}},
    {0.5f, {110, 230, 210, 235}},
    {1.0f, {255, 224, 70, 240}},
    {1.6f, {255, 140, 40, 245}},
    {2.2f, {255, 60, 60, 250}},
};
constexpr Color kStrongMark{255, 255, 255, 255};
constexpr int kMarkSearchSteps = 24;  // halvings to find where the pull turns strong

Color heatOf(float force) {
    const float share = std::fabs(force) / DragBall::kStrongShotForce;
    if (!(share > kHeat[0].share)) return kHeat[0].color;  // also a force that is not a number
    for (std::size_t n = 1; n < std::size(kHeat); ++n) {
        if (share > kHeat[n].share) continue;
        const Heat& lo = kHeat[n - 1];
        const Heat& hi = kHeat[n];
        const float t = (share - lo.share) / (hi.share - lo.share);
        auto mix = [t](unsigned char a, unsigned char b) {
            return static_cast<unsigned char>(std::lround(a + (b - a) * t));
        };
        return {mix(lo.color.r, hi.color.r), mix(lo.color.g, hi.color.g), mix(lo.color.b, hi.color.b),
                mix(lo.color.a, hi.color.a)};
    }
    return std::end(kHeat)[-1].color;
}
}  // namespace

void DragBall::bindFields(FieldBinder& b) {
    b.field("chances", chances);
    b.field("i", i, Need::Optional);
    b.field("happy", happy);
    b.field("Length", Length, Need::Optional);
    b.field("lastpoint", lastpoint, Need::Optional);
    b.field("currentPoint", currentPoint, Need::Optional);
}

void DragBall::start() {
    countshot = 0;
    countshot01 = 0;
    shared::gameMnanger::gameLooses = false;
    shared::gameMnanger::gameEnd = false;
    chance = chances;
    drag = false;
    display = false;
    end = 0;
    line = &object().addLineRenderer();
    setLineShown(false);
    spriteRender = object().spriteRenderer();
    toHappy = false;
    noDrag = false;
    count = 0;
    count01 = 0;
    gameoverimage = chanceIncrease = chanceIncrease01 = false;

    // Scene data the ball cannot work without; the hooks skip what is missing.
    const std::string who = "DragBall on '" + object().name() + "': ";
    if (!object().body()) scene().log(who + "the object has no body");
    if (!spriteRender) scene().log(who + "the object has no sprite");
}

void DragBall::onTrigger(Object& other) {
    if (other.name() == kBlockName) shared::box_Move::move = true;
}

void DragBall::update() {
    Body* body = object().body();

    // 1. Won: happy face, frozen.
    if (toHappy) {
        if (spriteRender) spriteRender->show(happy);
        if (body) body->setKinematic(true);
    }

    // 2. Presses beyond the budget still count and still signal play.
    // The keys have the level only while nothing is shown over it.
    const KeyAim::Pointer in =
        keyAim_.read(scene(), object().position(), scene().deltaTime(), KeyAim::levelHasKeys(scene()));
    if (in.pressed) {
        i = saturatingAdd(i, 1);
        if (i <= chances) display = true;
        end = kEndPressed;
        // A press on a button is the GUI's: this frame runs before the pass that sees it.
        pressOnButton_ = in.onButton || (!in.fromKeys && scene().buttonAt(in.x, in.y));
    }

    // 3., 4. One grant per request until the GUI clears the grant counter.
    if (count == kRequested && countshot == 0) grantRefund(kTwoShotRefund, countshot);
    if (count01 == kRequested && countshot01 == 0) grantRefund(kOneShotRefund, countshot01);

    // 5. A task per frame while empty; a later refund does not call the pending ones back.
    if (chance <= 0) {
        chance = 0;
        wait(kOutOfShotsWait);
    }

    // 6. Aiming. A frame whose ray misses keeps the last aimed point.
    if (display) {
        if (auto rayHit = scene().raycastFromScreen(in.x, in.y)) {
            hit = *rayHit;
            lastpoint = object().position();
            if (noDrag) {
                currentPoint = object().position();
                display = false;
                setLineShown(false);
            } else if (pressOnButton_) {
                // Aimed at the ball itself, as with noDrag, so its release fires nothing; the
                // class-wide values go on as for any press.
                currentPoint = object().position();
                setLineShown(false);
            } else {
                currentPoint = hit.point;
                setLineShown(true);
            }
            DrawLine({lastpoint.x, lastpoint.y, lastpoint.z - kLineStartBack}, currentPoint);
            showPower();
        }
        setLineShown(true);
        drag = false;
    }

    // 7. Paused: no line, so no shot below.
    if (shared::pauseButton::isPause) setLineShown(false);

    // 8. Direction in 3D, so the aimed point's depth shortens the x-y part.
    const Vec3 shot = (currentPoint - object().position()).normalized() * kShotForce;

    // 9. Every release spends a shot, fired or not.
    const bool released = in.released;
    if (released) {
        --chance;
        drag = true;
        display = false;
        if (chance <= 0) chance = 0;
    }

    // 10. Fire.
    if (drag && lineShown()) {
        setLineShown(false);
        // Also when a ray that missed left an older aim: the button's tap moves nothing.
        const Vec3 force = pressOnButton_ ? Vec3{} : shot * Length;
        if (body) body->addForce({force.x, force.y});
        // A shot that moves nothing (a tap on the ball or a button, a ball frozen by the win) is silent.
        if (body && !body->isKinematic() && (force.x != 0 || force.y != 0))
            scene().sound().play(kShotSound, shotVolume(Length));
        Length = 0;
        if (body) body->setLinearDrag(kShotDrag);
    }
    if (released) pressOnButton_ = false;
}

void DragBall::DrawLine(Vec3 p0, Vec3 p1) {
    if (line) {
        line->startWidth = kLineStartWidth;
        line->endWidth = kLineEndWidth;
        line->setPosition(0, p0);
        line->setPosition(1, p1);
    }
    Length = Vec3::distance(p0, p1) - kLengthOffset;
}

float DragBall::shotForce(Vec3 ball, Vec3 aimed) {
    const Vec3 lineStart{ball.x, ball.y, ball.z - kLineStartBack};
    const float length = Vec3::distance(lineStart, aimed) - kLengthOffset;
    const Vec3 direction = (aimed - ball).normalized();
    return kShotForce * length * std::hypot(direction.x, direction.y);
}

void DragBall::showPower() {
    if (!line) return;
    // The line runs on screen from the ball to the aimed point; a point part of the way along
    // is where the pointer would be for a weaker pull, at the aimed point's depth.
    auto aimedAt = [&](float t) {
        return Vec3{lastpoint.x + (currentPoint.x - lastpoint.x) * t, lastpoint.y + (currentPoint.y - lastpoint.y) * t,
                    currentPoint.z};
    };
    auto forceAt = [&](float t) { return std::fabs(shotForce(lastpoint, aimedAt(t))); };
    line->stopCount = LineRenderer::kMostStops;
    for (int n = 0; n < LineRenderer::kMostStops; ++n) {
        const float t = static_cast<float>(n) / (LineRenderer::kMostStops - 1);
        line->stops[n] = {t, heatOf(forceAt(t))};
    }
    line->markColor = kStrongMark;
    line->markAt = -1;
    if (forceAt(1) < kStrongShotForce) return;
    // The force grows with the pull, so halving finds where it turns strong.
    float weak = 0, strong = 1;
    for (int n = 0; n < kMarkSearchSteps; ++n) {
        const float mid = (weak + strong) / 2;
        (forceAt(mid) < kStrongShotForce ? weak : strong) = mid;
    }
    line->markAt = strong;
}

void DragBall::wait(float sec) {
    // Tasks started at one game time fall due together and set the same value, so one does what
    // many would; without this a paused level out of shots piled up a task every frame.
    const double now = scene().gameTime();
    if (lastWaitStart_ == now) return;
    lastWaitStart_ = now;
    scene().startTask(object(), sec, [] { end = kEndOutOfShots; });
}

void DragBall::grantRefund(std::int32_t shots, std::int32_t& grants) {
    chance = saturatingAdd(chance, shots);
    chances = saturatingAdd(chances, shots);
    scene().log("chance " + std::to_string(chance));
    grants = saturatingAdd(grants, 1);
    scene().log("chances " + std::to_string(chances));
}

}  // namespace smile
