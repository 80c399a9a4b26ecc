/*
 * Counts contacts with player and ball objects until the block breaks. Each contact raises one
 * counter, which picks either a cracked sprite or the break, where the block is destroyed and the
 * optional effect takes its place. The field check holds hits at 1 or more, and crackStage()
 * divides by it.
 */
#include "playfield/Breakable.hpp"

#include "game/SharedState.hpp"
#include "platform/api/Object.hpp"
#include "platform/api/SceneContext.hpp"
#include "platform/api/Sound.hpp"
#include "playfield/PropFields.hpp"

namespace smile {

namespace {
constexpr const char* kCrackSound = "crack";
constexpr const char* kShatterSound = "shatter";
}  // namespace

void Breakable::bindFields(FieldBinder& b) {
    b.field("hits", hits, Need::Optional);
    b.field("boom", boom, Need::Optional);
    b.field("crack1", crack1, Need::Optional);
    b.field("crack2", crack2, Need::Optional);
    b.field("crack3", crack3, Need::Optional);
}

std::optional<FieldProblem> Breakable::checkFields() const { return propfields::within("hits", hits, 1, kMostHits); }

std::optional<std::string> Breakable::sceneProblem(const Object& o) const { return lacks(o, Needs::Body); }

void Breakable::start() { reportAtStart(className(), scene(), object()); }

int Breakable::crackStage(std::int32_t taken, std::int32_t hits) {
    // ceil(stages x taken / hits): hits 4 -> 1, 2, 3; hits 2 -> 2; hits 9 -> 1, 1, 1, 2, ...
    return static_cast<int>((kCrackStages * taken + hits - 1) / hits);
}

void Breakable::onContact(Object& other) {
    if (other.tag() != kPlayerTag && other.tag() != kBallsTag) return;
    // Two balls striking in one step: the second finds the block already gone.
    if (object().destroyed()) return;
    ++taken_;
    // With hits at 1 the first touch breaks the block and no crack is shown.
    if (taken_ >= hits) {
        scene().sound().play(kShatterSound);
        scene().destroy(object());
        if (!boom.name.empty()) scene().instantiate(boom, object().position());
        return;
    }
    scene().sound().play(kCrackSound);
    if (SpriteRenderer* sprite = object().spriteRenderer()) {
        const Sprite* stages[kCrackStages] = {&crack1, &crack2, &crack3};
        // The break has already returned, so taken_ is 1 to hits - 1 here and the index stays
        // within 0..2. The second of 4 hits gives (6 + 3) / 4 = 2, which is crack2.
        sprite->show(*stages[crackStage(taken_, hits) - 1]);
    }
}

}  // namespace smile
