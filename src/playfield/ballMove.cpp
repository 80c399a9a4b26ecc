#include "playfield/ballMove.hpp"

namespace smile {

void ballMove::countHit(std::string_view tag) {
    // The player and every other ball count.
    if (tag == kPlayerTag || tag == kBallsTag) {
        addTouch();
        burst();
    }
}

}  // namespace smile
