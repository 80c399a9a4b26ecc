#include "level/LevelEnding.hpp"

#include "game/Language.hpp"
#include "game/SceneCatalogue.hpp"
#include "platform/api/Gui.hpp"

namespace smile {

namespace {
// Over the panel's own card, below the rating's row and clear of the next button.
constexpr float kCardLeft = 0.13f, kCardWidth = 0.74f;  // of the screen's width
constexpr float kCardTop = 0.375f, kCardHeight = 0.6f;   // of the screen's height
// The closing lines on the card's empty band under its heading, inside the card's rim: what is
// won, then the thanks. Two short lines stay readable on a narrow screen where one long one
// would shrink too far.
constexpr float kLineLeft = 0.04f, kLineWidth = 0.92f;   // of the card's width
constexpr float kClaimTop = 0.775f, kThanksTop = 0.86f;  // of the card's height
constexpr float kLineHeight = 0.085f;                    // of the card's height
constexpr float kLineSize = 0.6f;                        // of the line's height
constexpr Color kLineInk{43, 29, 58, 255};               // the card's own prose colour
constexpr const char* kLineField = "endingLine";

/// Every level before the last is in the table: the last one is being won now. Progress alone
/// proves nothing, since a level opened directly raises it past levels never played.
bool everyOtherLevelWon(const std::map<int, LevelBest>& recorded) {
    for (int K = kFirstLevel; K < kLastLevel; ++K)
        if (recorded.count(K) == 0) return false;
    return true;
}
}  // namespace

void LevelEnding::decide(int level, bool wonBefore, const std::map<int, LevelBest>& recorded) {
    if (level != kLastLevel || wonBefore) {
        kind_ = Kind::None;
        return;
    }
    kind_ = everyOtherLevelWon(recorded) ? Kind::AllLevelsWon : Kind::LastLevelWon;
}

std::string LevelEnding::line() const {
    switch (kind_) {
        case Kind::AllLevelsWon: return tr("You have won all 100 levels.");
        case Kind::LastLevelWon: return tr("You have won the last level.");
        case Kind::None: break;
    }
    return {};
}

void LevelEnding::draw(Gui& gui, const Texture& card, const LabelStyle& font) const {
    if (!isOpen() || card.asset.empty()) return;
    const float W = static_cast<float>(gui.width()), H = static_cast<float>(gui.height());
    const Rect c{W * kCardLeft, H * kCardTop, W * kCardWidth, H * kCardHeight};
    gui.picture(card, c);
    LabelStyle style;
    style.field = kLineField;
    style.font = font.font;
    style.size = kLineSize;
    style.color = kLineInk;
    style.shrinkToFit = true;
    const float x = c.x + c.w * kLineLeft, w = c.w * kLineWidth, h = c.h * kLineHeight;
    gui.label(style, {x, c.y + c.h * kClaimTop, w, h}, line());
    gui.label(style, {x, c.y + c.h * kThanksTop, w, h}, tr("Thank you for playing!"));
}

}  // namespace smile
