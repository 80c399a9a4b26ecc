#include "platform/Gui.hpp"

namespace smile {

void Gui::beginPass(int width, int height, const InputState& input) {
    width_ = width;
    height_ = height;
    input_ = &input;
    draws_.clear();
    nextId_ = 0;
    if (!frameStarted_) {
        // The frame's pointer events are handed out once, to the first pass that claims them.
        pressPending_ = input.primaryPressed;
        releasePending_ = input.primaryReleased;
        frameStarted_ = true;
    }
}

void Gui::endFrame() {
    // A release ends the press even when its button was not drawn this frame; a press held on
    // goes on into later frames.
    if (input_ && input_->primaryReleased) activeId_ = -1;
    frameStarted_ = false;
    pressPending_ = releasePending_ = false;
}

void Gui::picture(const Texture& texture, Rect r) {
    draws_.push_back({DrawKind::Picture, texture.field, r, {}, texture.asset, {}});
}

bool Gui::button(const ButtonStyle& style, Rect r) {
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
    }
    const bool held = activeId_ == id && inside;
    const std::string& look = held || clicked ? style.pressed : inside ? style.hover : style.normal;
    draws_.push_back({DrawKind::Button, style.field, r, {}, look.empty() ? style.normal : look, {}});
    return clicked;
}

void Gui::label(const LabelStyle& style, Rect r, std::string_view text) {
    draws_.push_back({DrawKind::Label, style.field, r, std::string(text), {}, style});
}

}  // namespace smile
