#include "level/LevelEnding.hpp"

#include "game/SceneCatalogue.hpp"
#include "platform/api/Gui.hpp"

namespace smile {

namespace {
// Over the panel's own card, below the rating's row and clear of the next button.
constexpr float kCardLeft = 0.13f, kCardWidth = 0.74f;  // of the screen's width
constexpr float kCardTop = 0.375f, kCardHeight = 0.6f;   // of the screen's height
}  // namespace

void LevelEnding::decide(int level, bool wonBefore) { open_ = level == kLastLevel && !wonBefore; }

void LevelEnding::draw(Gui& gui, const Texture& card) const {
    if (!open_ || card.asset.empty()) return;
    const float W = static_cast<float>(gui.width()), H = static_cast<float>(gui.height());
    gui.picture(card, {W * kCardLeft, H * kCardTop, W * kCardWidth, H * kCardHeight});
}

}  // namespace smile
