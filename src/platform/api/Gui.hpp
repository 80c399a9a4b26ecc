#pragma once
// Immediate-mode GUI over pixel rectangles (origin top-left). Every call records a draw entry.
//
// Press/click contract: a press goes to the first button, in pass order, whose rectangle holds
// the pointer; a release inside that same button clicks it. The click is reported once, on the
// pass that handles it; later passes of the frame see no click. Buttons are identified by their
// order of appearance within the frame's pass, so a button keeps its identity across frames as
// long as the screen's layout does.

#include <string_view>
#include <vector>

#include "platform/api/Assets.hpp"
#include "platform/api/DrawList.hpp"
#include "platform/api/Input.hpp"

namespace smile {

class Sound;

class Gui {
public:
    /// Start a pass at the given screen size, reading this frame's pointer events.
    void beginPass(int width, int height, const InputState& input);
    /// Called once after the frame's last pass: completes the draw list, forgets a press whose
    /// release missed.
    void endFrame();

    int width() const { return width_; }
    int height() const { return height_; }

    void picture(const Texture& texture, Rect r);
    /// The sound a click makes unless the caller names another.
    static constexpr const char* kTapSound = "tap";

    /// Where click sounds go; none by default.
    void setSound(Sound* sound) { sound_ = sound; }

    /// Returns true on the one pass that handles the click, which also starts `clickSound`
    /// (none when empty).
    bool button(const ButtonStyle& style, Rect r, std::string_view clickSound = kTapSound);
    /// A button whose art shows only where no button handled before it on this pass lies: there
    /// the earlier button takes the press, so the art would promise a tap it cannot take.
    bool buttonBeneathOthers(const ButtonStyle& style, Rect r, std::string_view clickSound = kTapSound);
    /// While on, entries are marked to be drawn after every other entry of the pass, in their
    /// own order: a dialog shows above a menu drawn by later calls. The list keeps call order, as
    /// do presses, so its buttons take the taps before the later ones. Off at every pass's start.
    void setOnTop(bool on) { onTop_ = on; }
    void label(const LabelStyle& style, Rect r, std::string_view text);

    /// Large text (the player's setting, Gui::kLargeTextKey): on a screen at most
    /// kSmallScreenHeight pixels high, labels are drawn kLargeTextScale times as tall as laid
    /// out, never taller than kMostLabelShare of their rectangle and shrunk to its width.
    static constexpr const char* kLargeTextKey = "largeText";
    static constexpr int kSmallScreenHeight = 540;
    static constexpr float kLargeTextScale = 1.4f;
    static constexpr float kMostLabelShare = 0.8f;
    void setLargeText(bool on) { largeText_ = on; }
    /// This pass's labels are drawn large.
    bool largeTextShown() const { return largeText_ && height_ <= kSmallScreenHeight; }

    /// The least side, in pixels, of a button meant for a thumb (on a phone's screen); 0: none.
    void setLeastTouchSide(float pixels) { leastTouchSide_ = pixels; }
    float leastTouchSide() const { return leastTouchSide_; }

    /// The keys move a focus over the buttons (the arrows to the nearest button that way, Tab in the
    /// order the screen shows them, Shift+Tab back) and Return presses the focused one on the next frame; a
    /// ring is drawn over it once a key has moved it. While a dialog's buttons are up (on top),
    /// only they take the focus. A screen that wants the keys for itself (a level in play)
    /// calls this on its pass: that frame the keys move nothing and no ring shows.
    void keepKeys() { keysKept_ = true; }
    /// The name of the ring's entries: the bright band and its dark edge.
    static constexpr const char* kFocusField = "focus";
    static constexpr const char* kFocusEdgeField = "focusEdge";

    /// The last pass's entries, complete once endFrame() has been called.
    const DrawList& drawList() const { return draws_; }

private:
    /// A fresh entry at the end of the list, every field to be set by the caller.
    DrawEntry& nextEntry();
    /// Moves the focus by this frame's keys over the last pass's buttons; draws the ring.
    void moveFocus();
    void drawFocusRing(Rect r);
    /// `style` as large text draws it in `r` (in a scratch style, valid until the next call).
    const LabelStyle& larger(const LabelStyle& style, Rect r);

    int width_ = 0, height_ = 0;
    const InputState* input_ = nullptr;
    Sound* sound_ = nullptr;
    DrawList draws_;
    std::size_t used_ = 0;  ///< entries of the current pass; those after it are the last pass's
    int nextId_ = 0;        ///< button counter within the current pass
    int activeId_ = -1;     ///< button holding the current press, or -1
    bool onTop_ = false;
    float leastTouchSide_ = 0;
    bool largeText_ = false;
    LabelStyle largerStyle_;
    std::vector<Rect> parts_[2];  ///< buttonBeneathOthers()'s scratch
    bool pressPending_ = false;    ///< this frame's press not yet taken by a button
    bool releasePending_ = false;  ///< this frame's release not yet handled
    bool frameStarted_ = false;

    std::vector<std::size_t> buttonEntry_;  ///< each button's entry in the current pass
    std::vector<int> focusable_;            ///< moveFocus()'s scratch: button ids it may focus
    int focusId_ = -1;                      ///< the focused button, or -1
    std::size_t focusCount_ = 0;            ///< focusable buttons when the focus was set
    bool focusShown_ = false;               ///< a key moved the focus: the ring shows
    bool keysKept_ = false;
    bool activatePending_ = false;          ///< Return pressed the focused button: next pass clicks it
};

}  // namespace smile
