#include "platform/Gui.hpp"

#include "platform/Sound.hpp"

namespace smile {

namespace {
const LabelStyle kNoLabel{};  // what pictures and buttons carry in the label slot

// An entry is written over the one the pass before drew in its place, which on most frames holds
// the same names already: looking costs less than copying.
void keep(std::string& to, std::string_view from) {
    if (to != from) to.assign(from);
}

void keep(LabelStyle& to, const LabelStyle& from) {
    if (!(to == from)) to = from;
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
    d.kind = DrawKind::Picture;
    keep(d.name, texture.field);
    d.rect = r;
    d.text.clear();
    keep(d.asset, texture.asset);
    keep(d.label, kNoLabel);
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
    d.kind = DrawKind::Button;
    keep(d.name, style.field);
    d.rect = r;
    d.text.clear();
    keep(d.asset, look.empty() ? style.normal : look);
    keep(d.label, kNoLabel);
    return clicked;
}

void Gui::label(const LabelStyle& style, Rect r, std::string_view text) {
    DrawEntry& d = nextEntry();
    d.kind = DrawKind::Label;
    keep(d.name, style.field);
    d.rect = r;
    keep(d.text, text);
    d.asset.clear();
    keep(d.label, style);
}

}  // namespace smile
