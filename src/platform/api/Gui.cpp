#include "platform/api/Gui.hpp"

#include <algorithm>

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

}  // namespace

void Gui::beginPass(int width, int height, const InputState& input) {
    width_ = width;
    height_ = height;
    input_ = &input;
    // Entries are written over the pass before's, so a screen that changes little builds its
    // list without making or freeing a string; endFrame() drops what this pass did not reach.
    used_ = 0;
    nextId_ = 0;
    onTop_ = false;
    if (!frameStarted_) {
        // The frame's pointer events are handed out once, to the first pass that claims them.
        pressPending_ = input.primaryPressed;
        releasePending_ = input.primaryReleased;
        frameStarted_ = true;
    }
}

void Gui::endFrame() {
    draws_.resize(used_);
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
    if (releasePending_ && activeId_ == id) {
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

void Gui::label(const LabelStyle& style, Rect r, std::string_view text) {
    DrawEntry& d = nextEntry();
    // A HUD draws the same labels frame after frame: a style already in place (the entry's name
    // is its field) is not copied again.
    const bool sameStyle = d.kind == DrawKind::Label && d.label == style;
    d.kind = DrawKind::Label;
    if (!sameStyle) {
        d.name = style.field;
        d.label = style;
    }
    d.rect = r;
    if (d.text != text) d.text.assign(text);
    d.asset.clear();
    d.partlyShown = false;
    d.shownIn.clear();
}

}  // namespace smile
