#include "playfield/changeSprites.hpp"

namespace smile {

void changeSprites::countHit(std::string_view tag) {
    if (tag == kPlayerTag) {
        addTouch();
        burst();
    } else if (tag == kBallsTag) {
        // Other balls never advance this face; at the smile they only burst again.
        if (touches == kLastTouch) burst();
    }
}

}  // namespace smile
