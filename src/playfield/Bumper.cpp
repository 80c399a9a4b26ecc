/*
 * Pushes a touching player or ball outward and briefly swaps the bumper's sprite. The scene's
 * sprite is saved at start, a contact shows the lit one, and a delayed task puts the saved one
 * back. Overlapping kicks share one counter of pending tasks.
 */
#include "playfield/Bumper.hpp"

#include "platform/api/Object.hpp"
#include "platform/api/SceneContext.hpp"
#include "platform/api/Sound.hpp"
#include "playfield/PropFields.hpp"
#include "game/SharedState.hpp"

namespace smile {

namespace {
constexpr const char* kBumperSound = "bumper";
constexpr Vec3 kStraightUp{0, 1, 0};
}  // namespace

void Bumper::bindFields(FieldBinder& b) {
    b.field("kick", kick, Need::Optional);
    b.field("lit", lit, Need::Optional);
}

std::optional<FieldProblem> Bumper::checkFields() const { return propfields::positiveUpTo("kick", kick, kMostKick); }

std::optional<std::string> Bumper::sceneProblem(const Object& o) const { return lacks(o, Needs::Body); }

void Bumper::start() {
    reportAtStart(className(), scene(), object());
    if (const SpriteRenderer* s = object().spriteRenderer()) unlit_ = s->shown;
}

Vec2 Bumper::kicked(Vec2 velocity, Vec3 ballAt, Vec3 bumperAt, float kick) {
    // Depth is left out so the whole kick goes into x and y: a ball 3 right and 4 above, with kick
    // 5, gains (3, 4).
    Vec3 away = Vec3{ballAt.x - bumperAt.x, ballAt.y - bumperAt.y, 0}.normalized();
    if (away == Vec3{}) away = kStraightUp;
    return {velocity.x + away.x * kick, velocity.y + away.y * kick};
}

void Bumper::onContact(Object& other) {
    if (other.tag() != kPlayerTag && other.tag() != kBallsTag) return;
    Body* ball = other.body();
    if (!ball) return;
    ball->setVelocity(kicked(ball->velocity(), other.position(), object().position(), kick));
    scene().sound().play(kBumperSound);

    SpriteRenderer* sprite = object().spriteRenderer();
    if (!sprite || lit.asset.empty()) return;
    sprite->show(lit);
    // Kicks at 0 and 0.1 s have tasks due at 0.15 and 0.25 s: the first lowers the count to 1, the
    // second to 0.
    ++lights_;
    // The light goes out after the last kick's time, however many kicks came in between.
    scene().startTask(object(), kLitSeconds, [this] {
        if (--lights_ == 0)
            if (SpriteRenderer* s = object().spriteRenderer()) s->show(unlit_);
    });
}

}  // namespace smile
