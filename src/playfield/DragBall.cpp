#include "playfield/DragBall.hpp"

#include <algorithm>
#include <string>

#include "level/gameMnanger.hpp"
#include "level/pauseButton.hpp"
#include "platform/Object.hpp"
#include "platform/Sound.hpp"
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
constexpr std::int32_t kEndPressed = 1;     // DragBall::end values
constexpr std::int32_t kEndOutOfShots = 2;
constexpr const char* kBlockName = "block";
constexpr const char* kShotSound = "shot";
// The shot sounds louder the longer the pull: from kSoftestShot at no pull to full at this Length.
constexpr float kFullPullLength = 10.0f;
constexpr float kSoftestShot = 0.35f;

float shotVolume(float length) {
    const float pull = std::clamp(length / kFullPullLength, 0.0f, 1.0f);
    return kSoftestShot + (1 - kSoftestShot) * pull;
}
}  // namespace

void DragBall::registerVariables(VarRegistry& v) {
    v.add("DragBall.chance", [] { return VarValue{chance}; });
    v.add("DragBall.end", [] { return VarValue{end}; });
    v.add("DragBall.display", [] { return VarValue{display}; });
    v.add("DragBall.drag", [] { return VarValue{drag}; });
    v.add("DragBall.noDrag", [] { return VarValue{noDrag}; });
    v.add("DragBall.toHappy", [] { return VarValue{toHappy}; });
    v.add("DragBall.count", [] { return VarValue{count}; });
    v.add("DragBall.countshot", [] { return VarValue{countshot}; });
    v.add("DragBall.count01", [] { return VarValue{count01}; });
    v.add("DragBall.countshot01", [] { return VarValue{countshot01}; });
    v.add("DragBall.gameoverimage", [] { return VarValue{gameoverimage}; });
    v.add("DragBall.chanceIncrease", [] { return VarValue{chanceIncrease}; });
    v.add("DragBall.chanceIncrease01", [] { return VarValue{chanceIncrease01}; });
}

void DragBall::resetVariables() {
    chance = 0;
    end = 0;
    display = drag = noDrag = toHappy = false;
    count = countshot = count01 = countshot01 = 0;
    gameoverimage = chanceIncrease = chanceIncrease01 = false;
}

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
    gameMnanger::gameLooses = false;
    gameMnanger::gameEnd = false;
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
    if (other.name() == kBlockName) box_Move::move = true;
}

void DragBall::update() {
    Body* body = object().body();

    // 1. Won: happy face, frozen.
    if (toHappy) {
        if (spriteRender) spriteRender->show(happy);
        if (body) body->setKinematic(true);
    }

    // 2. Presses beyond the budget still count and still signal play.
    if (scene().input().fire1Pressed()) {
        ++i;
        if (i <= chances) display = true;
        end = kEndPressed;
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
        const InputState& in = scene().input();
        if (auto rayHit = scene().raycastFromScreen(in.pointerX, in.pointerY)) {
            hit = *rayHit;
            lastpoint = object().position();
            if (noDrag) {
                currentPoint = object().position();
                display = false;
                setLineShown(false);
            } else {
                currentPoint = hit.point;
                setLineShown(true);
            }
            DrawLine({lastpoint.x, lastpoint.y, lastpoint.z - kLineStartBack}, currentPoint);
        }
        setLineShown(true);
        drag = false;
    }

    // 7. Paused: no line, so no shot below.
    if (pauseButton::isPause) setLineShown(false);

    // 8. Direction in 3D, so the aimed point's depth shortens the x-y part.
    const Vec3 shot = (currentPoint - object().position()).normalized() * kShotForce;

    // 9. Every release spends a shot, fired or not.
    if (scene().input().primaryReleased) {
        --chance;
        drag = true;
        display = false;
        if (chance <= 0) chance = 0;
    }

    // 10. Fire.
    if (drag && lineShown()) {
        setLineShown(false);
        const Vec3 force = shot * Length;
        if (body) body->addForce({force.x, force.y});
        // A shot that moves nothing (a tap on the ball, a ball frozen by the win) is silent.
        if (body && !body->isKinematic() && Length != 0) scene().sound().play(kShotSound, shotVolume(Length));
        Length = 0;
        if (body) body->setLinearDrag(kShotDrag);
    }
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

void DragBall::wait(float sec) {
    // Tasks started at one game time fall due together and set the same value, so one does what
    // many would; without this a paused level out of shots piled up a task every frame.
    const double now = scene().gameTime();
    if (lastWaitStart_ == now) return;
    lastWaitStart_ = now;
    scene().startTask(object(), sec, [] { end = kEndOutOfShots; });
}

void DragBall::grantRefund(std::int32_t shots, std::int32_t& grants) {
    chance += shots;
    chances += shots;
    scene().log("chance " + std::to_string(chance));
    ++grants;
    scene().log("chances " + std::to_string(chances));
}

}  // namespace smile
