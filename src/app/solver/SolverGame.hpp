#pragma once
// A level played shot by shot on the game driver the headless runner uses, with an in-memory
// store at the runner's screen size and frame time, plus what the solver reads between shots.
// A sequence of calls here and the script that says the same thing give identical games.
//
// Class-wide variables are thread_local and the constructor resets them: one live SolverGame
// per thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/Game.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/api/Math.hpp"
#include "platform/api/Result.hpp"

namespace smile {

/// What the solver needs to know about a level between shots, in world units.
struct BallView {
    std::string name;
    Vec2 position;
    Vec2 velocity;
    float radius = 0.5f;
    bool tested = false;   ///< one of the entries the level's ball group tests
    bool counted = false;  ///< a ballMove face ball (counts hits by "Balls" bodies too)
    std::int32_t touches = 0;
};

/// World (z = 0) to pixel for the level's camera at the solver's screen size.
struct ScreenMap {
    Vec2 centre;         ///< camera position
    float halfWidth = 1, halfHeight = 1;  ///< of the view, world units
    int width = 1, height = 1;            ///< pixels

    Vec2 toPixel(Vec2 w) const;
};

struct GameView {
    Vec2 player;
    float playerRadius = 0.5f;
    std::vector<BallView> balls;  ///< every face ball; the tested ones first, in list order
    std::vector<Rect> buttons;    ///< GUI buttons on screen: a press there is not a shot
    ScreenMap screen;
    /// Inside faces of the walls (left, right, bottom, top), when the level has the usual four.
    std::optional<Rect> field;
    std::optional<Vec2> trigger;  ///< the "block" pad, while its gates are still shut
    std::vector<Vec2> stars;      ///< star pickups still to collect
    std::vector<Vec2> throughs;   ///< portals and launch pads: a ball sent in goes on from elsewhere
    bool gatesShut = false;
};

/// A level to play: a catalogue scene, or a scene file standing in for the level its file name
/// gives (the tests' fixtures).
struct LevelScene {
    std::string name;  ///< "level07"
    std::string file;  ///< empty: the catalogue's scene `name`

    static LevelScene catalogue(int index);
};

class SolverGame {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;
    static constexpr float kFrameTime = 1.0f / 60.0f;

    SolverGame();
    ~SolverGame();
    SolverGame(const SolverGame&) = delete;
    SolverGame& operator=(const SolverGame&) = delete;

    /// Creates the catalogue scene `name`, as the runner does at the script's first `frames`;
    /// a name ending ".json" is a scene file (startFile).
    Status start(const std::string& name);
    /// The same for a scene file, played as the level its file name gives ("level20.json"); a
    /// file not named so is a player's own level (kPlayerLevelScene: every listed face tested,
    /// no progress kept, the win panel its win).
    Status startFile(const std::string& path);
    Status start(const LevelScene& level) { return level.file.empty() ? start(level.name) : startFile(level.file); }
    /// `move X Y`, `press`, `release`: the shot goes into the next frame.
    void shoot(int pixelX, int pixelY);
    /// `frames N`.
    void frames(int n);

    /// Every tested face ball smiles, and a press has happened: the win sequence is under way.
    bool winStarted() const;
    /// The win panel is up and the level's progress is stored.
    bool progressStored() const;
    /// The fastest moving dynamic body, world units per second.
    float fastestSpeed() const;
    /// Sum over the tested face balls of their hits, each counted up to the smile.
    int testedProgress() const;
    /// The sliding blocks have been set moving.
    bool gatesOpened() const;
    int testedBalls() const { return tested_; }
    int levelNumber() const { return level_; }
    bool playerLevel() const { return playerLevel_; }
    GameView view() const;

    Engine& engine() { return game_.engine(); }

private:
    Status startPlayerLevel(const std::string& path);

    Game game_;
    int level_ = 0;
    bool playerLevel_ = false;
    int tested_ = 0;
};

}  // namespace smile
