// SDL events turned into the frame's input: presses, holds, touches, scaling and keys.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/api/Input.hpp"
#include "platform/sdl/EventInput.hpp"

namespace smile {
namespace {

// Every field not passed in stays zero through `SDL_Event e{}`. The default `which` of 0 stands
// for an ordinary mouse, while SDL_TOUCH_MOUSEID marks an event SDL made from a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window, so 0.5 is its middle, where mouse events
// carry whole coordinates.
SDL_Event finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// `key.repeat` stays 0, so a key-down built here is a first press; a test of auto-repeat has to
// set that field itself.
SDL_Event key(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    return e;
}

TEST(EventInput, PressAndReleaseMayFallInOneFrame) {
    EventInput in;
    in.beginFrame();
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
    // The release lies two units from the press, so the pointer checks below show that the latest
    // event wins: 12 and 22, not 10 and 20.
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 12, 22));
    EXPECT_TRUE(in.state().primaryPressed);
    EXPECT_TRUE(in.state().primaryReleased);
    EXPECT_FALSE(in.state().primaryHeld);
    EXPECT_FLOAT_EQ(in.state().pointerX, 12);
    EXPECT_FLOAT_EQ(in.state().pointerY, 22);
    // With no further event, beginFrame() alone must clear the press and release flags. Until then
    // they pile up, which is how both could be true above.
    in.beginFrame();
    EXPECT_FALSE(in.state().primaryPressed);
    EXPECT_FALSE(in.state().primaryReleased);
}

TEST(EventInput, HoldLastsAcrossFramesUntilTheRelease) {
    EventInput in;
    in.beginFrame();
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5));
    // Ends the frame of the press: the pressed flag must go here while the held flag stays, as no
    // release has come.
    in.beginFrame();
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 40;
    move.motion.y = 30;
    in.handle(move);
    EXPECT_TRUE(in.state().primaryHeld);
    EXPECT_FALSE(in.state().primaryPressed);
    EXPECT_FLOAT_EQ(in.state().pointerX, 40);
    in.beginFrame();
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 40, 30));
    EXPECT_TRUE(in.state().primaryReleased);
    EXPECT_FALSE(in.state().primaryHeld);
}

TEST(EventInput, OneTouchCountsOnceThoughFingerAndMouseEventsBothArrive) {
    EventInput in;
    // Frame 1: the finger goes down; SDL also sends its emulated mouse press.
    in.beginFrame();
    in.handle(finger(SDL_FINGERDOWN, 0.5f, 0.5f));
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50, SDL_TOUCH_MOUSEID));
    EXPECT_TRUE(in.state().primaryPressed);
    EXPECT_FALSE(in.state().primaryReleased);
    // Frame 2: the finger lifts, with its emulated release.
    in.beginFrame();
    in.handle(finger(SDL_FINGERUP, 0.5f, 0.5f));
    // Checked between the two events, because after the emulated release a finger event that was
    // read as well could no longer be told apart.
    EXPECT_FALSE(in.state().primaryReleased) << "finger events alone are not read";
    // The emulated event has to be accepted despite its touch id, since it is the only one of the
    // pair that reports the lift.
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 100, 50, SDL_TOUCH_MOUSEID));
    EXPECT_FALSE(in.state().primaryPressed);
    EXPECT_TRUE(in.state().primaryReleased);
    // Frame 3: nothing left over.
    in.beginFrame();
    EXPECT_FALSE(in.state().primaryPressed);
    EXPECT_FALSE(in.state().primaryReleased);
    EXPECT_FALSE(in.state().primaryHeld);
}

TEST(EventInput, OnlyTheLeftButtonIsPrimaryAndAStrayReleaseIsIgnored) {
    EventInput in;
    in.beginFrame();
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, 0, SDL_BUTTON_RIGHT));
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 1, 1, 0, SDL_BUTTON_RIGHT));
    EXPECT_FALSE(in.state().primaryPressed);
    EXPECT_FALSE(in.state().primaryReleased);
    // A release whose press went to another window is not a release here.
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 1, 1));
    EXPECT_FALSE(in.state().primaryReleased);
}

TEST(EventInput, PointerIsScaledToOutputPixels) {
    EventInput in;
    // Each axis has its own factor: 100 * 2 gives 200 across and 100 * 1.5 gives 150 down.
    in.setPointerScale(2, 1.5f);
    in.beginFrame();
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
    EXPECT_FLOAT_EQ(in.state().pointerX, 200);
    EXPECT_FLOAT_EQ(in.state().pointerY, 150);
    // Neither zero nor NaN is a usable factor. Both axes must fall back to 1, giving 100 and 100,
    // rather than keep the earlier 2 and 1.5.
    in.setPointerScale(0, std::numeric_limits<float>::quiet_NaN());
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 100, 100));
    EXPECT_FLOAT_EQ(in.state().pointerX, 100);
    EXPECT_FLOAT_EQ(in.state().pointerY, 100);
}

TEST(EventInput, KeysAreHeldByLowerCaseNameUntilUpOrFocusLoss) {
    EventInput in;
    in.beginFrame();
    // SDL's own names for these keys are "Escape" and "A", so finding them as "escape" and "a"
    // depends on the lowering of case.
    in.handle(key(SDL_KEYDOWN, SDLK_ESCAPE));
    in.handle(key(SDL_KEYDOWN, SDLK_a));
    EXPECT_TRUE(in.state().keyHeld("escape"));
    EXPECT_TRUE(in.state().keyHeld("a"));
    in.beginFrame();
    EXPECT_TRUE(in.state().keyHeld("escape")) << "held keys outlive the frame";
    in.handle(key(SDL_KEYUP, SDLK_a));
    EXPECT_FALSE(in.state().keyHeld("a"));
    // Escape is still held at this point, so the empty set below is the work of the focus loss.
    // Its key-up would go to another window, and the key would otherwise stay held.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    in.handle(focus);
    EXPECT_TRUE(in.state().keysHeld.empty());
}

TEST(EventInput, AKeyDownAndUpWithinOneFrameIsAPressOfThatFrameOnly) {
    EventInput in;
    in.beginFrame();
    in.handle(key(SDL_KEYDOWN, SDLK_ESCAPE));
    // The key-up ends the hold but must not erase the press; keyDown() reports either, so a game
    // that looks once a frame still sees a quick tap.
    in.handle(key(SDL_KEYUP, SDLK_ESCAPE));
    EXPECT_FALSE(in.state().keyHeld("escape"));
    EXPECT_TRUE(in.state().keyPressed("escape"));
    EXPECT_TRUE(in.state().keyDown("escape"));
    in.beginFrame();
    EXPECT_FALSE(in.state().keyDown("escape")) << "one frame's press";

    SDL_Event repeat = key(SDL_KEYDOWN, SDLK_a);
    in.handle(repeat);
    // Clears the first press of "a", so a press seen below could only come from the repeat event.
    in.beginFrame();
    repeat.key.repeat = 1;
    in.handle(repeat);
    EXPECT_TRUE(in.state().keyHeld("a"));
    EXPECT_FALSE(in.state().keyPressed("a")) << "the key's own repeat is no new press";
}

}  // namespace
}  // namespace smile
