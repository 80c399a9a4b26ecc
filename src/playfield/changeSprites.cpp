#include "playfield/changeSprites.hpp"

namespace smile {

namespace {
constexpr std::int32_t kLastTouch = 4;
}

void changeSprites::registerVariables(VarRegistry& v) {
    v.add("changeSprites.all", [] { return VarValue{all}; });
}

void changeSprites::resetVariables() { all = false; }

void changeSprites::countHit(std::string_view tag) {
    if (tag == "Player") {
        addTouch();
        burst();
    } else if (tag == "Balls") {
        // Other balls never advance this face; at the smile they only burst again.
        if (touches == kLastTouch) burst();
    }
}

}  // namespace smile
