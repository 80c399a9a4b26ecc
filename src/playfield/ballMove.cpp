#include "playfield/ballMove.hpp"

namespace smile {

void ballMove::registerVariables(VarRegistry& v) {
    v.add("ballMove.all", [] { return VarValue{all}; });
}

void ballMove::resetVariables() { all = false; }

void ballMove::countHit(std::string_view tag) {
    // The player and every other ball count.
    if (tag == "Player" || tag == "Balls") {
        addTouch();
        burst();
    }
}

}  // namespace smile
