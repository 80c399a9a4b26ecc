#include "platform/api/Gui.hpp"

#include "platform/api/Sound.hpp"

namespace smile {

namespace {
const LabelStyle kNoLabel{};  // what pictures and buttons carry in the label slot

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
    if (used_ < draws_.size()) return draws_[used_++];
    ++used_;
    return draws_.emplace_back();
}

void Gui::picture(const Texture& texture, Rect r) {
    DrawEntry& d = nextEntry();
    clearLabel(d);
    d.kind = DrawKind::Picture;
    d.name = texture.field;
    d.rect = r;
    d.text.clear();
    d.asset = texture.asset;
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
}

}  // namespace smile
