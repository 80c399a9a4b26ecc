#pragma once
// What one fuzz input does, shared by the libFuzzer targets and the test that replays the inputs
// kept under tests/fixtures/fuzz-regressions/, so a replay takes exactly the fuzzer's path.
//
// Scene input: scene-file text through the real loader and the game's real registry; a scene that
// loads is built (Box2D bodies, creation hooks) and run for kSceneFrames frames with a drag and
// release at the screen's centre. Script input: a headless script through parseScript; one that
// parses runs against the sandbox scene for at most kScriptFrames frames, screenshots left out.
//
// One input at a time per thread: class-wide variables are reset before each.

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameSetup.hpp"
#include "app/HeadlessRunner.hpp"
#include "app/StateDump.hpp"
#include "frontend/SceneCatalogue.hpp"
#include "platform/Gui.hpp"
#include "platform/Scene.hpp"
#include "platform/SceneDef.hpp"
#include "platform/SceneLoader.hpp"
#include "platform/Sound.hpp"

namespace smile::fuzz {

/// The label the loader puts in front of every message about a scene input.
constexpr const char* kSceneLabel = "fuzz.json";
/// A level's name, so the level manager's rules and ball groups run too.
constexpr const char* kSceneName = "level07";
constexpr int kSceneFrames = 30;
constexpr int kReleaseFrame = 12;
constexpr float kFixedStep = 0.02f;
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kScreenWidth = 1280, kScreenHeight = 720;
constexpr const char* kScriptScene = "sandbox";
constexpr long long kScriptFrames = 600;

struct SceneOutcome {
    bool loaded = false;
    std::string error;                  ///< the loader's message when not loaded
    std::vector<std::string> warnings;  ///< the loader's warnings when loaded
    std::vector<std::string> log;       ///< what the scene wrote to the log while running
};

/// The game's classes, made once: the registry is read-only after this.
inline const BehaviourRegistry& gameRegistry() {
    static const BehaviourRegistry registry = [] {
        BehaviourRegistry r;
        registerBehaviours(r);
        return r;
    }();
    return registry;
}

inline SceneOutcome runSceneInput(std::string_view text) {
    SceneOutcome outcome;
    resetClassVariables();
    SceneLoader loader(SMILE_SCENES_DIR, isCatalogueScene, gameRegistry());
    Result<SceneDef> def = loader.parse(text, kSceneLabel, kSceneName);
    if (!def) {
        outcome.error = def.error().message;
        return outcome;
    }
    outcome.loaded = true;
    outcome.warnings = def->warnings;

    MemoryStore store, settings;
    Log log;
    log.setSink([&outcome](std::string_view line) { outcome.log.emplace_back(line); });
    // Silent, as in a headless run: nothing is played and nothing recorded.
    Sound sound(&settings, nullptr, false);
    EngineServices services;
    services.store = &store;
    services.settings = &settings;
    services.log = &log;
    services.sound = &sound;
    services.width = kScreenWidth;
    services.height = kScreenHeight;
    Gui gui;
    {
        // The engine's frame order, without its scene changes: the input is one scene.
        Scene scene(def->name, services);
        scene.build(*def, gameRegistry());
        services.input.pointerX = kScreenWidth / 2.0f;
        services.input.pointerY = kScreenHeight / 2.0f;
        for (int frame = 0; frame < kSceneFrames; ++frame) {
            services.input.primaryPressed = frame == 0;
            services.input.primaryReleased = frame == kReleaseFrame;
            services.input.primaryHeld = frame < kReleaseFrame;
            services.input.pointerX += 7;  // a drag: the aim line grows with every frame
            services.deltaTime = kFrameSeconds * services.timeScale;
            services.gameTime += services.deltaTime;
            if (services.timeScale > 0) scene.physicsStep(kFixedStep);
            scene.updatePhase();
            scene.taskPhase();
            gui.beginPass(services.width, services.height, services.input);
            scene.guiPass(gui);
            gui.endFrame();
        }
        (void)jsonLine(objectsJson(&scene));  // the dump reads every field back
    }
    return outcome;
}

/// A stream buffer that drops everything: the run's output is not what is being tried.
class NullBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

struct ScriptOutcome {
    bool parsed = false;
    std::string error;  ///< the parser's message when not parsed
    int status = 0;     ///< runHeadless's exit status when parsed
};

inline ScriptOutcome runScriptInput(std::string_view text) {
    ScriptOutcome outcome;
    std::istringstream in{std::string(text)};
    auto script = parseScript(in);
    if (!script) {
        outcome.error = script.error().message;
        return outcome;
    }
    outcome.parsed = true;
    // Bounded: at most kScriptFrames frames in all, and no files written.
    std::vector<ScriptCommand> bounded;
    long long framesLeft = kScriptFrames;
    for (ScriptCommand c : *script) {
        if (c.kind == ScriptCommand::Kind::Screenshot) continue;
        if (c.kind == ScriptCommand::Kind::Frames) {
            c.count = std::min(c.count, framesLeft);
            framesLeft -= c.count;
        }
        bounded.push_back(std::move(c));
    }
    HeadlessOptions options;
    options.scene = kScriptScene;
    NullBuffer sink;
    std::ostream out(&sink), err(&sink);
    outcome.status = runHeadless(options, bounded, out, err, nullptr);
    return outcome;
}

}  // namespace smile::fuzz
