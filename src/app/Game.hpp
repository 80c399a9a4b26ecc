#pragma once
// The whole game on the real engine, driven by calls: what the window, the headless runner, the
// solver, the level tools, the tests, the soak and the benchmarks all run. The constructor does
// the one set-up they share: fresh class-wide variables, the game's behaviours and variables,
// the scene catalogue.
//
// Scripted input (move, press, release, key) goes into the next frame(): a press and a release
// given between two frames both fall in the next one, and the button ends up as the last of them
// left it; so does a key's down and up. A sequence of calls here and the headless script that says the same thing give
// identical games.
//
// Class-wide variables are thread_local and the constructor resets them: one live Game per
// thread.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/DrawList.hpp"
#include "platform/api/Input.hpp"
#include "platform/api/Registry.hpp"
#include "platform/api/Result.hpp"
#include "platform/engine/EngineOptions.hpp"
#include "platform/engine/PictureWarmer.hpp"

namespace smile {

class Engine;
class Scene;

/// The engine's options (screen, stores, log, sound, pictures) and the game's own two.
struct GameOptions : EngineOptions {
    std::string scenesDir;           ///< empty: the game's own scenes
    float frameTime = 1.0f / 60.0f;  ///< of each frame()
};

class Game {
public:
    explicit Game(GameOptions options = {});
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    /// The pictures the first frame of catalogue scene `name` draws at `width` x `height`, in
    /// drawing order, each once and with the one size it is drawn at, if it has one, found by
    /// playing that frame in a game of its own (a fresh store holding only the player's
    /// `savedLevel`, which picks the selection's page; no sound): what is worth reading
    /// before the real game draws it. Any thread.
    static std::vector<DrawnPicture> picturesOfFirstFrame(const std::string& name, int width, int height,
                                                          std::int32_t savedLevel = 0);

    /// Makes the catalogue scene `name` the current one now; its creation hooks run before this
    /// returns. The first start (of either kind) first moves an older game's best stars out of
    /// the progress keys.
    Status start(const std::string& name);
    /// The same for a scene file given directly (not through the catalogue).
    Status startFile(const std::string& path);
    /// The same for scene text, the scene named `name` (a player's level); errors name `file`.
    Status startText(std::string_view text, const std::string& file, const std::string& name);

    void move(float x, float y);
    void press();
    void release();
    void key(const std::string& name, bool down);
    /// A virtual controller: a button by its name in PadMap.hpp, a stick or trigger from -1 to 1.
    void pad(const std::string& button, bool down);
    void axis(const std::string& name, float value);
    /// The next frame asks for a pause, as a page does when it is hidden.
    void askPause() { pendingPause_ = true; }
    void resize(int width, int height);

    /// One frame of the options' frame time with the input given so far.
    void frame() { frame(frameTime_); }
    /// One frame of `dt` seconds with the input given so far.
    void frame(float dt);
    void frames(long long n);
    /// One frame of `dt` seconds with input read elsewhere (the window's).
    void frame(float dt, const InputState& input);

    Engine& engine() { return *engine_; }
    const Engine& engine() const { return *engine_; }
    /// The current scene; nullptr before the first start().
    Scene* scene();
    const Scene* scene() const;
    const DrawList& draws() const;
    IntStore& store();
    const IntStore& store() const;
    IntStore& settings();
    BestStore& best();
    const VarRegistry& vars() const { return vars_; }
    const InputState& input() const { return input_; }
    float frameTime() const { return frameTime_; }
    bool quitRequested() const;

private:
    BehaviourRegistry registry_;
    VarRegistry vars_;
    std::unique_ptr<Engine> engine_;
    InputState input_;
    float frameTime_;
    bool pendingPress_ = false, pendingRelease_ = false, pendingPause_ = false;
    std::set<std::string> pendingKeys_;  ///< went down since the last frame
    bool carriedOver_ = false;

    void carryOverOnce();
};

}  // namespace smile
