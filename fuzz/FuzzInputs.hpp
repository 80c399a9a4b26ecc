#pragma once
// What one fuzz input does, shared by the libFuzzer targets and the test that replays the inputs
// kept under tests/fixtures/fuzz-regressions/, so a replay takes exactly the fuzzer's path.
//
// Scene input: scene-file text through the real loader and the game's real registry; a scene that
// loads is built (Box2D bodies, creation hooks) and run for kSceneFrames frames with a drag and
// release at the screen's centre. Script input: a headless script through parseScript; one that
// parses runs against the sandbox scene for at most kScriptFrames frames, screenshots left out.
//
// Game input: the first byte picks where the game starts (a menu, a level, a playfield fixture),
// the rest is played on the one game driver for at most kGameFrames frames (see PlayInput.hpp).
// Scene-play input: scene-file text, a zero byte, number edits, play bytes. Each edit puts a
// 32-bit limit or value in place of one number of the text (a byte's mutation reaches a field's
// limits, where a mutation of the text seldom does); the scene, loaded as a level, is then
// played the same way, through pauses, panels, dialogs and restarts (which load it again).
// Progress is kept in memory, one store per input.
//
// One input at a time per thread: class-wide variables are reset before each.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "PlayInput.hpp"
#include "app/Game.hpp"
#include "app/GameSetup.hpp"
#include "app/HeadlessRunner.hpp"
#include "app/StateDump.hpp"
#include "game/SceneCatalogue.hpp"
#include "platform/api/BestStore.hpp"
#include "platform/api/Gui.hpp"
#include "platform/engine/Scene.hpp"
#include "platform/engine/SceneDef.hpp"
#include "platform/engine/SceneLoader.hpp"
#include "platform/api/Sound.hpp"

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
    MemoryBestStore best;
    Log log;
    log.setSink([&outcome](std::string_view line) { outcome.log.emplace_back(line); });
    // Silent, as in a headless run: nothing is played and nothing recorded.
    Sound sound(&settings, nullptr, false);
    EngineServices services;
    services.store = &store;
    services.settings = &settings;
    services.best = &best;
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

/// About twenty seconds of play: long enough for a level's solution, a pause and a restart.
constexpr long long kGameFrames = 1200;

/// Where a game input can start: the menus and developer scenes, the levels in order, then the
/// playfield fixtures. Indexed by the input's first byte, modulo the table's size.
struct GameStart {
    std::string scene;  ///< a catalogue name, or empty for `file`
    std::string file;
};

inline const std::vector<GameStart>& gameStarts() {
    static const std::vector<GameStart> starts = [] {
        std::vector<GameStart> s;
        for (const char* name : {kMainMenuScene, kSelectionScene, kSettingScene, kStoreScene, kLoadingScene,
                                 "sandbox", "playfield"})
            s.push_back({name, {}});
        for (int level = kFirstLevel; level <= kLastLevel; ++level) s.push_back({*levelSceneName(level), {}});
        std::vector<std::string> fixtures;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(SMILE_FIXTURES_DIR "/playfield", ec))
            if (entry.path().extension() == ".json") fixtures.push_back(entry.path().string());
        std::sort(fixtures.begin(), fixtures.end());
        for (auto& f : fixtures) s.push_back({{}, std::move(f)});
        return s;
    }();
    return starts;
}

/// The first byte of a game input that starts at `scene`.
inline std::uint8_t gameStartByte(std::string_view scene) {
    const auto& starts = gameStarts();
    for (std::size_t i = 0; i < starts.size(); ++i)
        if (starts[i].scene == scene) return static_cast<std::uint8_t>(i);
    return 0;
}

struct PlayOutcome {
    bool started = false;
    std::string error;     ///< why the game did not start
    long long frames = 0;  ///< frames played
};

inline GameOptions playOptions(const std::string& scenesDir) {
    GameOptions options;
    options.scenesDir = scenesDir;
    options.width = kScreenWidth;
    options.height = kScreenHeight;
    return options;
}

/// Called with the game after its input, for tests to read what the play left.
using LookAtGame = std::function<void(Game&)>;

inline PlayOutcome runGameInput(std::string_view bytes, const LookAtGame& lookAt = {}) {
    PlayOutcome outcome;
    if (bytes.empty()) return outcome;
    const auto& starts = gameStarts();
    const GameStart& start = starts[static_cast<std::uint8_t>(bytes[0]) % starts.size()];
    Game game(playOptions(SMILE_SCENES_DIR));
    const Status s = start.file.empty() ? game.start(start.scene) : game.startFile(start.file);
    if (!s) {
        outcome.error = s.error().message;
        return outcome;
    }
    outcome.started = true;
    outcome.frames = playBytes(game, bytes.substr(1), kGameFrames);
    if (lookAt) lookAt(game);
    return outcome;
}

/// A scenes folder for this thread: the game's scenes linked in, except the level a scene-play
/// input is written to before each run, so a restart loads the input again. A folder that
/// cannot be made or written stops the run: every later input would try a stale scene.
class PlayScenes {
public:
    static PlayScenes& forThisThread() {
        static thread_local PlayScenes scenes;
        return scenes;
    }
    const std::string& dir() const { return dir_; }
    void write(std::string_view text) const {
        std::ofstream out(dir_ + "/" + kSceneName + ".json", std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) std::abort();
    }
    ~PlayScenes() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    PlayScenes() {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "smile-scene-play-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        const std::string own = std::string(kSceneName) + ".json";
        for (const auto& entry : fs::directory_iterator(SMILE_SCENES_DIR))
            if (entry.path().filename() != own)
                fs::create_symlink(fs::absolute(entry.path()), fs::path(dir_) / entry.path().filename());
    }
    std::string dir_;
};

/// Where the numbers of a scene text are (start, length), strings left out.
inline std::vector<std::pair<std::size_t, std::size_t>> numberSpans(std::string_view text) {
    std::vector<std::pair<std::size_t, std::size_t>> numbers;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t end = i + 1;
            while (end < text.size() && std::string_view("0123456789.eE+-").find(text[end]) != std::string_view::npos)
                ++end;
            numbers.emplace_back(i, end - i);
            i = end - 1;
        }
    }
    return numbers;
}

/// The text with its `which`-th number (counted modulo its numbers) written as `value`;
/// unchanged when it holds no number.
inline std::string editNumber(std::string text, std::uint16_t which, std::int32_t value) {
    const auto numbers = numberSpans(text);
    if (numbers.empty()) return text;
    const auto [at, length] = numbers[which % numbers.size()];
    return text.replace(at, length, std::to_string(value));
}

/// Edits a scene-play input may make before its scene loads.
constexpr int kMostNumberEdits = 4;
/// What an edit writes: one of these limits, or (kRawEditValue) the 32 bits that follow.
inline constexpr std::array<std::int32_t, 7> kEditValues = {
    std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(),
    std::numeric_limits<std::int32_t>::max() - 1, -1, 0, 1000000, 1000001};
constexpr std::uint8_t kRawEditValue = kEditValues.size();

/// One edit as bytes: number `which` set to the limit kEditValues[kind].
inline std::string numberEdit(std::uint16_t which, std::uint8_t kind) {
    ByteWriter w;
    w.u16(which);
    w.u8(kind);
    return w.bytes();
}

/// The bytes that say "no edits", in front of a seed's play bytes.
inline std::string noNumberEdits() { return std::string(1, '\0'); }

inline PlayOutcome runScenePlayInput(std::string_view bytes, const LookAtGame& lookAt = {}) {
    PlayOutcome outcome;
    const std::size_t split = bytes.find('\0');
    std::string text(bytes.substr(0, split));
    ByteReader after(split == std::string_view::npos ? std::string_view{} : bytes.substr(split + 1));
    for (int edits = after.u8() % (kMostNumberEdits + 1); edits > 0; --edits) {
        const std::uint16_t which = after.u16();
        const std::uint8_t kind = after.u8() % (kEditValues.size() + 1);
        text = editNumber(std::move(text), which, kind == kRawEditValue ? after.i32() : kEditValues[kind]);
    }
    const std::string_view play = after.rest();
    const PlayScenes& scenes = PlayScenes::forThisThread();
    scenes.write(text);
    Game game(playOptions(scenes.dir()));
    const Status s = game.start(kSceneName);
    if (!s) {
        outcome.error = s.error().message;
        return outcome;
    }
    outcome.started = true;
    outcome.frames = playBytes(game, play, kGameFrames);
    if (lookAt) lookAt(game);
    return outcome;
}

}  // namespace smile::fuzz
