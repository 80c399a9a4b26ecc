#include "platform/api/Gui.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/api/Sound.hpp"

namespace smile {

namespace {
const LabelStyle kNoLabel{};  // what pictures and buttons carry in the label slot

/// The parts of `a` outside `b`: none, `a` itself, or up to four bands around the overlap.
void subtract(const Rect& a, const Rect& b, std::vector<Rect>& out) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (!(x0 < x1 && y0 < y1)) {
        out.push_back(a);
        return;
    }
    if (a.y < y0) out.push_back({a.x, a.y, a.w, y0 - a.y});
    if (y1 < a.y + a.h) out.push_back({a.x, y1, a.w, a.y + a.h - y1});
    if (a.x < x0) out.push_back({a.x, y0, x0 - a.x, y1 - y0});
    if (x1 < a.x + a.w) out.push_back({x1, y0, a.x + a.w - x1, y1 - y0});
}

/// Only a label's entry holds a style: one that held a picture or button has kNoLabel already.
void clearLabel(DrawEntry& d) {
    if (d.kind == DrawKind::Label) d.label = kNoLabel;
}

constexpr const char* kFocusBright = "focus_bright";
constexpr const char* kFocusDark = "focus_dark";
constexpr float kRingWidth = 5.0f;  // the bright band, in pixels
constexpr float kEdgeWidth = 2.0f;  // the dark edge on each side of it
// Across the way counts this much more than along it when the arrows pick the next button.
constexpr float kAcrossWeight = 2.0f;

float centreX(const Rect& r) { return r.x + r.w / 2; }
float centreY(const Rect& r) { return r.y + r.h / 2; }

}  // namespace

void Gui::moveFocus() {
    const bool kept = std::exchange(keysKept_, false);
    activatePending_ = false;
    if (!input_) return;
    const InputState& in = *input_;
    if (in.primaryPressed) focusShown_ = false;  // the pointer is back
    if (kept) {
        // The menu shown when the keys come back (a pause menu opened again) starts at its
        // first button, not where the last one was left.
        focusShown_ = false;
        focusId_ = -1;
        return;
    }
    // A dialog's buttons hold the focus while they are up.
    focusable_.clear();
    bool dialog = false;
    for (std::size_t id = 0; id < buttonEntry_.size(); ++id) dialog = dialog || draws_[buttonEntry_[id]].onTop;
    // A picture drawn over the whole of a button (a window opened over a menu) hides it from
    // the focus, though a pointer's tap still finds it there.
    auto hidden = [&](std::size_t e) {
        const DrawEntry& b = draws_[e];
        // Only its part on the screen can be seen.
        const float x0 = std::max(b.rect.x, 0.0f), y0 = std::max(b.rect.y, 0.0f);
        const float x1 = std::min(b.rect.x + b.rect.w, static_cast<float>(width_));
        const float y1 = std::min(b.rect.y + b.rect.h, static_cast<float>(height_));
        for (std::size_t n = 0; n < used_; ++n) {
            const DrawEntry& d = draws_[n];
            const bool above = d.onTop == b.onTop ? n > e : d.onTop;
            if (d.kind == DrawKind::Picture && above && d.rect.x <= x0 && d.rect.y <= y0 && d.rect.x + d.rect.w >= x1 &&
                d.rect.y + d.rect.h >= y1)
                return true;
        }
        return false;
    };
    for (std::size_t id = 0; id < buttonEntry_.size(); ++id)
        if ((!dialog || draws_[buttonEntry_[id]].onTop) && !hidden(buttonEntry_[id]))
            focusable_.push_back(static_cast<int>(id));
    if (focusable_.empty()) {
        focusId_ = -1;
        return;
    }
    auto rectOf = [&](int id) { return draws_[buttonEntry_[static_cast<std::size_t>(id)]].rect; };
    // Another screen (or another dialog) starts again at its first button.
    auto at = std::find(focusable_.begin(), focusable_.end(), focusId_);
    if (at == focusable_.end() || focusCount_ != focusable_.size()) {
        focusId_ = focusable_.front();
        at = focusable_.begin();
    }
    focusCount_ = focusable_.size();

    const bool back = in.keyDown("left shift") || in.keyDown("right shift");
    const bool tab = in.keyPressed("tab");
    struct Way {
        const char* key;
        float dx, dy;
    };
    constexpr Way kWays[] = {{"left", -1, 0}, {"right", 1, 0}, {"up", 0, -1}, {"down", 0, 1}};
    const Way* way = nullptr;
    for (const Way& w : kWays)
        if (in.keyPressed(w.key)) way = &w;
    if ((tab || way) && !focusShown_) {
        focusShown_ = true;  // the first key shows where the focus is
    } else if (tab) {
        const std::size_t n = static_cast<std::size_t>(at - focusable_.begin());
        const std::size_t size = focusable_.size();
        focusId_ = focusable_[back ? (n + size - 1) % size : (n + 1) % size];
    } else if (way) {
        const Rect from = rectOf(focusId_);
        float best = std::numeric_limits<float>::infinity();
        for (int id : focusable_) {
            const Rect to = rectOf(id);
            const float ox = centreX(to) - centreX(from), oy = centreY(to) - centreY(from);
            const float along = ox * way->dx + oy * way->dy;
            if (!(along > 0)) continue;
            const float across = std::fabs(ox * way->dy - oy * way->dx);
            const float score = along + kAcrossWeight * across;
            if (score < best) {
                best = score;
                focusId_ = id;
            }
        }
    }
    if (!focusShown_) return;
    if (in.keyPressed("return")) activatePending_ = true;
    drawFocusRing(rectOf(focusId_));
}

void Gui::drawFocusRing(Rect r) {
    auto band = [&](const char* field, const char* asset, Rect b) {
        DrawEntry& d = draws_.emplace_back();
        d.kind = DrawKind::Picture;
        d.name = field;
        d.rect = b;
        d.asset = asset;
        d.onTop = true;
    };
    auto ring = [&](const char* field, const char* asset, float out, float width) {
        const Rect o{r.x - out, r.y - out, r.w + 2 * out, r.h + 2 * out};
        band(field, asset, {o.x, o.y, o.w, width});
        band(field, asset, {o.x, o.y + o.h - width, o.w, width});
        band(field, asset, {o.x, o.y + width, width, o.h - 2 * width});
        band(field, asset, {o.x + o.w - width, o.y + width, width, o.h - 2 * width});
    };
    ring(kFocusEdgeField, kFocusDark, kRingWidth + 2 * kEdgeWidth, kRingWidth + 2 * kEdgeWidth);
    ring(kFocusField, kFocusBright, kRingWidth + kEdgeWidth, kRingWidth);
}

void Gui::beginPass(int width, int height, const InputState& input) {
    width_ = width;
    height_ = height;
    input_ = &input;
    // Entries are written over the pass before's, so a screen that changes little builds its
    // list without making or freeing a string; endFrame() drops what this pass did not reach.
    used_ = 0;
    nextId_ = 0;
    onTop_ = false;
    buttonEntry_.clear();
    if (!frameStarted_) {
        // The frame's pointer events are handed out once, to the first pass that claims them.
        pressPending_ = input.primaryPressed;
        releasePending_ = input.primaryReleased;
        frameStarted_ = true;
    }
}

void Gui::endFrame() {
    draws_.resize(used_);
    moveFocus();
    // A release ends the press even when its button was not drawn this frame; a press held on
    // goes on into later frames.
    if (input_ && input_->primaryReleased) activeId_ = -1;
    frameStarted_ = false;
    pressPending_ = releasePending_ = false;
}

DrawEntry& Gui::nextEntry() {
    DrawEntry& d = used_ < draws_.size() ? draws_[used_] : draws_.emplace_back();
    ++used_;
    d.onTop = onTop_;
    return d;
}

void Gui::picture(const Texture& texture, Rect r) {
    DrawEntry& d = nextEntry();
    clearLabel(d);
    d.kind = DrawKind::Picture;
    d.name = texture.field;
    d.rect = r;
    d.text.clear();
    d.asset = texture.asset;
    d.partlyShown = false;
    d.shownIn.clear();
}

bool Gui::button(const ButtonStyle& style, Rect r, std::string_view clickSound) {
    const int id = nextId_++;
    const bool inside = input_ && r.contains(input_->pointerX, input_->pointerY);
    if (pressPending_ && inside) {
        activeId_ = id;
        pressPending_ = false;
    }
    bool clicked = false;
    buttonEntry_.push_back(used_);
    if (activatePending_ && focusId_ == id) {
        clicked = true;
        activatePending_ = false;
        if (sound_) sound_->play(clickSound, 1.0f, SoundGroup::Interface);
    } else if (releasePending_ && activeId_ == id) {
        clicked = inside;
        releasePending_ = false;
        activeId_ = -1;
        if (clicked && sound_) sound_->play(clickSound, 1.0f, SoundGroup::Interface);
    }
    const bool held = activeId_ == id && inside;
    const std::string& look = held || clicked ? style.pressed : inside ? style.hover : style.normal;
    DrawEntry& d = nextEntry();
    clearLabel(d);
    d.kind = DrawKind::Button;
    d.name = style.field;
    d.rect = r;
    d.text.clear();
    d.asset = look.empty() ? style.normal : look;
    d.partlyShown = false;
    d.shownIn.clear();
    return clicked;
}

bool Gui::buttonBeneathOthers(const ButtonStyle& style, Rect r, std::string_view clickSound) {
    // Kept between passes, so a button drawn every frame makes no allocation.
    std::vector<Rect>& shown = parts_[0];
    std::vector<Rect>& next = parts_[1];
    shown.assign(1, r);
    for (std::size_t n = 0; n < used_ && !shown.empty(); ++n) {
        if (draws_[n].kind != DrawKind::Button) continue;
        next.clear();
        for (const Rect& part : shown) subtract(part, draws_[n].rect, next);
        shown.swap(next);
    }
    const bool clicked = button(style, r, clickSound);
    DrawEntry& d = draws_[used_ - 1];
    d.partlyShown = !(shown.size() == 1 && shown.front() == r);
    if (d.partlyShown) d.shownIn.assign(shown.begin(), shown.end());
    return clicked;
}

const LabelStyle& Gui::larger(const LabelStyle& style, Rect r) {
    largerStyle_ = style;
    LabelStyle& s = largerStyle_;
    // The height the renderer gives the text, as a share of the rectangle's.
    const float share = s.screenSize > 0 && r.h > 0 ? s.screenSize * static_cast<float>(height_) / r.h : s.size;
    const float grown = std::min(share * kLargeTextScale, std::max(share, kMostLabelShare));
    if (s.screenSize > 0) {
        s.screenSize = grown * r.h / static_cast<float>(height_);
    } else {
        s.size = grown;
    }
    s.shrinkToFit = true;
    return s;
}

void Gui::label(const LabelStyle& style, Rect r, std::string_view text) {
    DrawEntry& d = nextEntry();
    // A HUD draws the same labels frame after frame: a style already in place (the entry's name
    // is its field) is not copied again.
    const LabelStyle& shown = largeTextShown() ? larger(style, r) : style;
    const bool sameStyle = d.kind == DrawKind::Label && d.label == shown;
    d.kind = DrawKind::Label;
    if (!sameStyle) {
        d.name = shown.field;
        d.label = shown;
    }
    d.rect = r;
    if (d.text != text) d.text.assign(text);
    d.asset.clear();
    d.partlyShown = false;
    d.shownIn.clear();
}

}  // namespace smile
