#include "level/LevelRating.hpp"

#include <algorithm>

#include "game/Language.hpp"
#include "platform/api/Gui.hpp"

namespace smile {

namespace {

// The row of marks sits in the sky between the panel's top bar and its card, centred.
constexpr float kMarkSize = 0.15f;     // of the screen's height; marks stay round
constexpr float kMarkStep = 1.12f;     // centre to centre, of a mark's size
constexpr float kRowTop = 0.17f;       // of the screen's height
constexpr float kRowMostWidth = 0.5f;  // of the screen's width
constexpr float kCaptionTop = 0.325f;  // of the screen's height
constexpr float kCaptionHeight = 0.07f;
constexpr float kCaptionWidth = 0.6f;  // of the screen's width
constexpr float kCaptionShadeDrop = 0.004f;  // of the screen's height
constexpr Color kCaptionShade{43, 29, 58, 200};

bool allPickups(const WinRecord& w) { return w.pickups > 0 && w.collected >= w.pickups; }
bool withinPar(const WinRecord& w) { return w.par > 0 && w.shotsUsed <= w.par; }

}  // namespace

int ratingOf(const WinRecord& win) {
    int marks = 1;
    if (allPickups(win) || win.shotsLeft > 0) marks = 2;
    if (withinPar(win)) marks = kMostMarks;
    return win.hinted ? std::min(marks, kMostMarksWithHint) : marks;
}

std::string ratingReason(const WinRecord& win) {
    const std::string par = fillIn(tr(win.par == 1 ? "1 shot" : "{n} shots"), "n", std::to_string(win.par));
    if (win.hinted) return tr(withinPar(win) ? "Within par, with a hint" : "Won with a hint");
    if (withinPar(win)) return fillIn(tr("Within par: {shots}"), "shots", par);
    if (allPickups(win)) return tr("Every star collected");
    if (win.shotsLeft > 0) return tr("Shots to spare");
    return win.par > 0 ? fillIn(tr("Par is {shots}"), "shots", par) : tr("Level won");
}

void WinRating::noteWinFound(int shotsUsed, int shotsLeft) {
    if (found_) return;
    found_ = WinRecord{};
    found_->shotsUsed = shotsUsed;
    found_->shotsLeft = shotsLeft;
}

int WinRating::settle(int par, int pickups, int collected, bool hinted) {
    if (marks_ > 0) return marks_;
    WinRecord win = found_.value_or(WinRecord{});
    win.par = par;
    win.pickups = pickups;
    win.collected = collected;
    win.hinted = hinted;
    marks_ = ratingOf(win);
    reason_ = ratingReason(win);
    return marks_;
}

void WinRating::draw(Gui& gui, const RatingArt& art) const {
    if (marks_ < 1 || art.lit.asset.empty()) return;
    const float W = static_cast<float>(gui.width()), H = static_cast<float>(gui.height());
    // On a narrow screen the row keeps to its share of the width.
    const float size = std::min(H * kMarkSize, W * kRowMostWidth / (kMarkStep * (kMostMarks - 1) + 1));
    const float step = size * kMarkStep;
    const float left = W / 2 - (step * (kMostMarks - 1) + size) / 2;
    for (int n = 0; n < kMostMarks; ++n)
        gui.picture(n < marks_ ? art.lit : art.dim, {left + n * step, H * kRowTop, size, size});
    // A dark copy just below the line lifts it off any sky.
    LabelStyle caption = art.caption;
    caption.shrinkToFit = true;
    LabelStyle shade = caption;
    shade.color = kCaptionShade;
    const Rect line{W * (1 - kCaptionWidth) / 2, H * kCaptionTop, W * kCaptionWidth, H * kCaptionHeight};
    gui.label(shade, {line.x, line.y + H * kCaptionShadeDrop, line.w, line.h}, reason_);
    gui.label(caption, line, reason_);
}

}  // namespace smile
