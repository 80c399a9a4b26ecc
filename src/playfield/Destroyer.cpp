#include "playfield/Destroyer.hpp"

#include "platform/api/Object.hpp"
#include "platform/api/SceneContext.hpp"
#include "platform/api/Sound.hpp"

namespace smile {

namespace {
constexpr const char* kStarSound = "star";
}  // namespace

void Destroyer::bindFields(FieldBinder& b) { b.field("boom", boom); }

void Destroyer::start() { star = 0; }

void Destroyer::onTrigger(Object& other) {
    if (other.tag() != kPlayerTag && other.tag() != kBallsTag) return;
    // A removed star stays in the scene until the end of the phase; two balls entering it in
    // the same physics step must not count it twice.
    if (object().destroyed()) return;
    ++star;
    scene().sound().play(kStarSound);
    scene().destroy(object());
    scene().instantiate(boom, object().position());
}

}  // namespace smile
