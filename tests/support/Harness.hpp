#pragma once
// A headless game for tests: the game driver with in-memory stores, a captured log, and
// finders for objects, behaviours and draws.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Game.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/api/Gui.hpp"

namespace smile::test {

inline std::string fixture(const std::string& relative) { return std::string(SMILE_FIXTURES_DIR) + "/" + relative; }

struct HarnessOptions {
    int width = 1280, height = 720;
    float dt = 1.0f / 60.0f;
    int guiPasses = 1;
    SoundOutput* sound = nullptr;  ///< where the engine's sounds go; none by default
};

class Harness {
public:
    explicit Harness(HarnessOptions o = {}) : options_(o) {
        log_.setSink([this](std::string_view l) { lines_.emplace_back(l); });
        GameOptions g;
        g.width = o.width;
        g.height = o.height;
        g.frameTime = o.dt;
        g.store = &store_;
        g.settings = &settings_;
        g.log = &log_;
        g.guiPassesPerFrame = o.guiPasses;
        g.soundOutput = o.sound;
        g.recordSounds = true;
        game_ = std::make_unique<Game>(g);
    }

    /// Loads a scene file (creation hooks run now); fails the test on a load error.
    void loadFile(const std::string& path) {
        Status s = game_->startFile(path);
        ASSERT_TRUE(s.ok()) << s.error().message;
    }
    void loadFixture(const std::string& relative) { loadFile(fixture(relative)); }
    /// Loads a catalogue scene now (creation hooks run now).
    void open(const std::string& name) {
        Status s = game_->start(name);
        ASSERT_TRUE(s.ok()) << s.error().message;
    }

    /// Runs n frames; a press or release given before goes into the first of them.
    void frames(int n = 1) { game_->frames(n); }
    /// Runs frames until `seconds` of real frame time have passed.
    void seconds(double s) { frames(static_cast<int>(s / options_.dt + 0.5)); }

    void move(float x, float y) { game_->move(x, y); }
    void press() { game_->press(); }
    void release() { game_->release(); }
    /// Press and release at (x, y) in one frame.
    void click(float x, float y) {
        move(x, y);
        press();
        release();
        frames(1);
    }
    /// Clicks the centre of a rectangle.
    void click(Rect r) { click(r.x + r.w / 2, r.y + r.h / 2); }
    void key(const std::string& name, bool down) { game_->key(name, down); }
    void pad(const std::string& button, bool down) { game_->pad(button, down); }
    void axis(const std::string& name, float value) { game_->axis(name, value); }
    void askPause() { game_->askPause(); }
    void resize(int w, int h) { game_->resize(w, h); }

    Engine& engine() { return game_->engine(); }
    Scene& scene() { return *game_->scene(); }
    MemoryStore& store() { return store_; }
    MemoryStore& settings() { return settings_; }
    BestStore& best() { return game_->best(); }
    const std::vector<std::string>& logLines() const { return lines_; }
    void clearLog() { lines_.clear(); }
    const VarRegistry& vars() const { return game_->vars(); }

    Object* object(const std::string& name) {
        for (auto& o : scene().objects())
            if (o->name() == name && !o->destroyed()) return o.get();
        return nullptr;
    }
    template <class T>
    T* behaviour(const std::string& objectName) {
        Object* o = object(objectName);
        return o ? o->behaviour<T>() : nullptr;
    }
    template <class T>
    std::vector<T*> all() {
        std::vector<T*> out;
        for (auto& o : scene().objects())
            if (auto* b = o->behaviour<T>(); b && !o->destroyed()) out.push_back(b);
        return out;
    }

    const DrawList& draws() const { return game_->draws(); }
    /// The n-th draw entry of the last GUI pass with this designer field name, or nullptr.
    const DrawEntry* draw(const std::string& name, int n = 0) const {
        for (const auto& d : draws())
            if (d.name == name && n-- == 0) return &d;
        return nullptr;
    }
    int countDraws(const std::string& name) const {
        int c = 0;
        for (const auto& d : draws()) c += d.name == name;
        return c;
    }

private:
    HarnessOptions options_;
    MemoryStore store_, settings_;
    Log log_;
    std::vector<std::string> lines_;
    std::unique_ptr<Game> game_;
};

}  // namespace smile::test
