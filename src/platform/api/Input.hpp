#pragma once
// What the player did this frame, in plain values, filled by the window or by a script.

#include <map>
#include <set>
#include <string>

namespace smile {

struct InputState {
    float pointerX = 0;  ///< pixels from the left edge
    float pointerY = 0;  ///< pixels from the top edge
    bool primaryPressed = false;   ///< primary button went down this frame ("Fire1")
    bool primaryReleased = false;  ///< primary button went up this frame
    bool primaryHeld = false;      ///< primary button is down at the end of this frame
    std::set<std::string> keysHeld;     ///< lower-case key names, e.g. "escape", down at the frame's end
    std::set<std::string> keysPressed;  ///< went down this frame, also those let go again within it
    /// The platform asks for a pause this frame: the player left (a page hidden, a phone turned
    /// upright). A level answers as its pause icon does.
    bool pauseAsked = false;
    /// A game controller's sticks and triggers by name ("leftx", "triggerright"), -1 to 1; its
    /// buttons arrive as the keys they stand for (PadMap.hpp).
    std::map<std::string, float> axes;

    bool fire1Pressed() const { return primaryPressed; }
    bool keyHeld(const std::string& name) const { return keysHeld.count(name) != 0; }
    bool keyPressed(const std::string& name) const { return keysPressed.count(name) != 0; }
    /// Held, or tapped within this frame: a quick tap still counts as a hold for one frame.
    bool keyDown(const std::string& name) const { return keyHeld(name) || keyPressed(name); }
    float axis(const std::string& name) const {
        auto it = axes.find(name);
        return it == axes.end() ? 0.0f : it->second;
    }
};

}  // namespace smile
