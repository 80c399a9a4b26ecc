/*
 * Folds SDL's events into one InputState that lives from frame to frame. A frame starts with
 * beginFrame(), which wipes the one-frame marks (presses, release, pause), and handle() then
 * applies its events; the other way round, the frame's presses would be lost. Pointer position,
 * held keys and axes carry over until an event changes them. Keyboard keys and controller buttons
 * meet in the same two key sets, by name.
 */
#include "platform/sdl/EventInput.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "platform/api/PadMap.hpp"

namespace smile {

namespace {

// SDL's name in lower case: "Left Shift" becomes "left shift". The cast to unsigned char matters,
// as tolower() is undefined for the negative char values a non-ASCII key name can hold.
std::string keyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// SDL's axis values run from -32768 to 32767, so the lowest one divides to slightly below -1; the
// clamp in handle() brings it back.
constexpr float kAxisFull = 32767.0f;

float sanePositive(float v) { return std::isfinite(v) && v > 0 ? v : 1.0f; }

}  // namespace

void EventInput::closePads() {
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
    pads_.clear();
}

void EventInput::padButton(Uint8 button, bool down) {
    const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
    const PadKey* p = name ? findPadButton(name) : nullptr;
    if (!p) return;
    // An entry without a key asks for the pause; only its down counts, and the key sets stay as
    // they are.
    if (p->key.empty()) {
        if (down) state_.pauseAsked = true;
        return;
    }
    for (std::string_view k : {p->key, p->alsoKey}) {
        if (k.empty()) continue;
        const std::string key(k);
        if (down) {
            state_.keysPressed.insert(key);
            state_.keysHeld.insert(key);
        } else {
            state_.keysHeld.erase(key);
        }
    }
}

// A key pressed and let go between two calls has left keysHeld but is still in keysPressed, so a
// quick tap is seen.
void EventInput::beginFrame() {
    state_.pauseAsked = false;
    state_.primaryPressed = false;
    state_.primaryReleased = false;
    state_.keysPressed.clear();
}

void EventInput::setPointerScale(float x, float y) {
    scaleX_ = sanePositive(x);
    scaleY_ = sanePositive(y);
}

void EventInput::movePointer(Sint32 x, Sint32 y) {
    state_.pointerX = static_cast<float>(x) * scaleX_;
    state_.pointerY = static_cast<float>(y) * scaleY_;
}

void EventInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            movePointer(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            // The click carries its own position, so the press lands there even when no motion
            // came before it.
            movePointer(e.button.x, e.button.y);
            state_.primaryPressed = true;
            state_.primaryHeld = true;
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            movePointer(e.button.x, e.button.y);
            // An up without a down seen (pressed before the window had focus) is no release.
            if (!state_.primaryHeld) break;
            state_.primaryReleased = true;
            state_.primaryHeld = false;
            break;
        case SDL_KEYDOWN:
            // The key's own repeats are no new press.
            if (!e.key.repeat) state_.keysPressed.insert(keyName(e.key.keysym.sym));
            // Repeats do count here: they put a still-held key back after a lost focus emptied the
            // set.
            state_.keysHeld.insert(keyName(e.key.keysym.sym));
            break;
        case SDL_KEYUP:
            state_.keysHeld.erase(keyName(e.key.keysym.sym));
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(pad);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (auto it = pads_.begin(); it != pads_.end(); ++it) {
                // On removal `which` is an instance id, while on adding it is a device index,
                // hence the comparison through the joystick.
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != e.cdevice.which) continue;
                SDL_GameControllerClose(*it);
                pads_.erase(it);
                // Its sticks at rest, its buttons let go.
                state_.axes.clear();
                state_.keysHeld.clear();
                break;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            padButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (const char* name =
                    SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis)))
                state_.axes[name] = std::clamp(static_cast<float>(e.caxis.value) / kAxisFull, -1.0f, 1.0f);
            break;
        case SDL_WINDOWEVENT:
            // Keys let go while another window had the focus never send their up.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) state_.keysHeld.clear();
            break;
        default:
            break;
    }
}

}  // namespace smile
