#include "playfield/FaceBall.hpp"

#include <string>

#include "platform/api/Object.hpp"
#include "platform/api/SceneContext.hpp"
#include "platform/api/Sound.hpp"
#include "game/SharedState.hpp"

namespace smile {

namespace {
constexpr float kFaceBallDrag = 0.8f;
constexpr std::int32_t kSmileCount = 1;  // published count at the last stage
constexpr std::int32_t kStageFromCount = 5;  // stage = 5 - count
constexpr const char* kHitSoundPrefix = "hit";  // "hit1" .. "hit4", rising with the stage
constexpr const char* kSmileSound = "smile";
const Template kHitPopTemplate{"", "hitPop"};  // the level prefab's; a scene without it shows none
constexpr Vec3 kHitPopAbove{0, 0.6f, 0};

// The stage table: touches -> flag raised, face shown, published count.
struct Stage {
    std::int32_t touches;
    bool FaceBall::*flag;
    Sprite FaceBall::*face;
    std::int32_t count;
};
constexpr Stage kStages[] = {
    {1, &FaceBall::mat, &FaceBall::vAngry, 4},
    {2, &FaceBall::mat01, &FaceBall::angry, 3},
    {3, &FaceBall::mat02, &FaceBall::cry, 2},
    {4, &FaceBall::mat03, &FaceBall::smile, 1},
};
}  // namespace

void FaceBall::bindFields(FieldBinder& b) {
    b.field("present", present);
    b.field("vAngry", vAngry);
    b.field("angry", angry);
    b.field("cry", cry);
    b.field("smile", smile);
    b.field("happy", happy);
    b.field("particleEffects", particleEffects);
    b.field("touches", touches, Need::Optional);
    b.field("count", count, Need::Optional);
    b.field("mat", mat, Need::Optional);
    b.field("mat01", mat01, Need::Optional);
    b.field("mat02", mat02, Need::Optional);
    b.field("mat03", mat03, Need::Optional);
}

void FaceBall::start() {
    count = 0;
    mat = mat01 = mat02 = mat03 = false;
    spriteRenderer = object().spriteRenderer();
    if (spriteRenderer) spriteRenderer->show(present);
    classAll() = false;

    // Scene data the ball cannot work without; the hooks skip what is missing.
    const std::string who = std::string(className()) + " on '" + object().name() + "': ";
    if (!object().body()) scene().log(who + "the object has no body");
    if (!spriteRenderer) scene().log(who + "the object has no sprite");
}

void FaceBall::onContact(Object& other) {
    const std::int32_t before = count;
    const std::int32_t touchesBefore = touches;
    countHit(other.tag());
    // Only a hit that lights another segment of the ring shows its "+1".
    if (touches > touchesBefore) scene().instantiate(kHitPopTemplate, object().position() + kHitPopAbove);

    // Any contact, counted or not, raises the flag of the current touches: a scene's start value
    // shows on the first contact of any kind.
    for (const Stage& s : kStages)
        if (touches == s.touches) this->*s.flag = true;

    // Flags are never lowered, so the highest stage reached is applied last and wins.
    for (const Stage& s : kStages) {
        if (!(this->*s.flag)) continue;
        if (spriteRenderer) spriteRenderer->show(this->*s.face);
        count = s.count;
    }

    // A face that moved on a stage says so; the stage's hit and, at the last, the smile.
    if (count != before) {
        scene().sound().play(kHitSoundPrefix + std::to_string(kStageFromCount - count));
        if (count == kSmileCount) scene().sound().play(kSmileSound);
    }
}

void FaceBall::update() {
    Body* body = object().body();
    if (classAll()) {
        if (spriteRenderer) spriteRenderer->show(happy);
        if (body) body->setKinematic(true);
    }
    if (body) body->setLinearDrag(kFaceBallDrag);
}

void FaceBall::addTouch() {
    // Compared before adding, so a huge start value cannot overflow.
    touches = touches >= kLastTouch - 1 ? kLastTouch : touches + 1;
}

void FaceBall::burst() {
    scene().instantiate(particleEffects, object().position());
}

}  // namespace smile
