// Scenes and art under faults, through the game's own screens: a copy of the shipped scenes with
// one file broken, the level chosen on the selection screen as a player would. Every broken file
// must end in one log line naming the file (and the field, where there is one), the player must
// land back on a screen that answers, and nothing may crash or hang.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "FaultSupport.hpp"
#include "app/Game.hpp"
#include "frontend/levelSelection.hpp"
#include "platform/engine/Engine.hpp"

namespace smile {
namespace {

namespace fs = std::filesystem;
using fault::TempDir;

constexpr float kDt = 1.0f / 60.0f;
// Level 4 is scene "level03"; it is open once level 3 is won.
constexpr int kBrokenLevel = 4;
constexpr const char* kBrokenScene = "level03";
// The broken file as the expected log lines name it, without the temporary folder in front.
constexpr const char* kBrokenLabel = "scenes/level03.json";

/// The real game over a scenes folder of the test's choosing, with an in-memory store.
class ScreenGame {
public:
    // The sink is set once the game is built, so lines logged during its construction are not
    // collected. It captures this object's address, so a ScreenGame has to stay where it was made.
    explicit ScreenGame(const std::string& scenesDir, bool waitForBackgroundLoads = true)
        : game_(options(scenesDir, waitForBackgroundLoads, log_)) {
        log_.setSink([this](std::string_view l) { lines_.emplace_back(l); });
    }

    /// Makes the scene current, without a frame.
    void start(const std::string& name) {
        // A failed ASSERT leaves only this function: open() would still run its frame, with the
        // failure already recorded.
        Status s = game_.start(name);
        ASSERT_TRUE(s.ok()) << s.error().message;
    }
    void open(const std::string& name) {
        start(name);
        frames(1);
    }
    void frames(int n) { game_.frames(n); }
    /// Taps the middle of a drawn button and runs the frame that handles it and the one after.
    void tap(const std::string& field) {
        // The pointer leads into the game's own draw list, so the rectangle is read before any
        // further frame runs. A button can be found only once its screen has been drawn, which is
        // why open() runs a frame.
        const DrawEntry* d = drawn(field);
        ASSERT_NE(d, nullptr) << field << " is not drawn in " << scene();
        // A button at x 100 that is 40 wide is tapped at x 120.
        game_.move(d->rect.x + d->rect.w / 2, d->rect.y + d->rect.h / 2);
        game_.press();
        game_.release();
        frames(2);
    }
    // Gives the first entry of that name, or null when there is none; tap() turns the null into a
    // test failure.
    const DrawEntry* drawn(const std::string& field) const {
        for (const auto& d : game_.draws())
            if (d.name == field) return &d;
        return nullptr;
    }
    std::string scene() const { return game_.scene() ? game_.scene()->name() : "(none)"; }
    const std::vector<std::string>& log() const { return lines_; }
    std::string logText() const {
        std::string all;
        for (const auto& l : lines_) all += l + "\n";
        return all;
    }
    /// Log lines starting with `start`.
    std::vector<std::string> logLines(const std::string& start) const {
        // rfind with position 0 can match only at the start of the line, so this is a prefix test
        // that does not search the rest.
        std::vector<std::string> found;
        for (const auto& l : lines_)
            if (l.rfind(start, 0) == 0) found.push_back(l);
        return found;
    }
    IntStore& store() { return game_.store(); }

private:
    // Static because it runs while the members are still being initialised; it touches nothing but
    // its arguments. The options keep the log's address, not a copy.
    static GameOptions options(const std::string& scenesDir, bool waitForBackgroundLoads, Log& log) {
        GameOptions o;
        o.scenesDir = scenesDir;
        o.frameTime = kDt;
        o.log = &log;
        o.waitForBackgroundLoads = waitForBackgroundLoads;
        return o;
    }

    // The order of these members matters: the log must exist when the game is given its address,
    // and both the log and the lines must outlive the game, which is destroyed first.
    Log log_;
    std::vector<std::string> lines_;
    Game game_;
};

/// From the selection screen, with levels up to kBrokenLevel open, the player taps that level.
void chooseBrokenLevel(ScreenGame& game) {
    // Storing 3 as the last level won opens level 4.
    game.store().set(kSavedLevelKey, kBrokenLevel - 1);
    game.open("levelSelection");
    game.tap(levelSelection::levelStyleName(kBrokenLevel));
    // The number is static state shared by the two screens: the tap sets it and the loading screen
    // reads it. This check separates a tap that missed from a load that failed.
    ASSERT_EQ(levelSelection::levelLoadNumber, kBrokenLevel);
    game.frames(1);  // the loading screen asks for the level, and hears how it went
}

/// The selection screen answers: level 1 still starts, and its back button reaches the menu.
void expectSelectionAnswers(ScreenGame& game) {
    // Walks the whole circle: selection, back to the menu, play, selection again, then level 1.
    // Level numbers count from 1 and scene names from 0, so level 1 is "level00".
    ASSERT_EQ(game.scene(), "levelSelection") << game.logText();
    game.tap("backButton");
    EXPECT_EQ(game.scene(), "Main_Menu");
    game.tap("play");
    ASSERT_EQ(game.scene(), "levelSelection");
    game.tap(levelSelection::levelStyleName(1));
    // Two frames beyond those of the tap give the loading screen time to hand over to the level.
    game.frames(2);
    EXPECT_EQ(game.scene(), "level00") << game.logText();
}

TEST(MissingLevel, ChosenOnTheSelectionScreenLeadsBackToItWithTheReason) {
    TempDir dir;
    const std::string scenes = fault::copyScenes(dir);
    fs::remove(scenes + "/" + kBrokenScene + ".json");
    ScreenGame game(scenes);

    chooseBrokenLevel(game);
    EXPECT_EQ(game.scene(), "loadLevels") << "the way back starts at the next frame";
    game.frames(1);
    EXPECT_EQ(game.scene(), "levelSelection") << game.logText();
    // Comparing the whole list checks the count with the words: a second failure line would fail
    // the test just as a wrong one would.
    EXPECT_EQ(game.logLines("scene load failed: "),
              std::vector<std::string>{std::string("scene load failed: ") + kBrokenLabel + ": no such file"});
    EXPECT_EQ(game.logLines("loadLevels: "),
              std::vector<std::string>{"loadLevels: level 4 could not be loaded; back to levelSelection"});
    expectSelectionAnswers(game);
}

TEST(MissingLevel, LoadingScreenLeavesAlsoWhenTheWindowPollsTheLoad) {
    TempDir dir;
    const std::string scenes = fault::copyScenes(dir);
    fs::remove(scenes + "/" + kBrokenScene + ".json");
    // False turns off waiting for background loads, so frames go on while the load is still under
    // way, unlike in the other tests here.
    ScreenGame game(scenes, false);
    // Set by hand, since this test goes straight to the loading screen and no tap on the selection
    // screen has chosen a level.
    levelSelection::levelLoadNumber = kBrokenLevel;
    game.start("loadLevels");
    // The window keeps drawing frames while the load runs on its own thread; a real load takes
    // milliseconds, so seconds of frames mean the screen is stuck.
    constexpr auto kGiveUpAfter = std::chrono::seconds(5);
    constexpr auto kFramePause = std::chrono::milliseconds(1);
    const auto started = std::chrono::steady_clock::now();
    // Ends on a change of scene or after five seconds; the check after the loop tells which of the
    // two it was.
    while (game.scene() == "loadLevels" && std::chrono::steady_clock::now() - started < kGiveUpAfter) {
        game.frames(1);
        std::this_thread::sleep_for(kFramePause);
    }
    EXPECT_EQ(game.scene(), "levelSelection");
}

// --- broken level files: refused with the file and field named ---

struct BrokenFile {
    const char* name;
    // Creates the broken file at a path where nothing exists, because the test removes the copied
    // level first.
    std::function<void(const std::string& path)> make;
    std::vector<std::string> said;  ///< pieces of the one "scene load failed" line
};

// Reads the shipped folder and not the test's copy, so it still works after the copy has been
// removed or broken.
nlohmann::json shippedLevel() {
    std::ifstream in(std::string(SMILE_SCENES_DIR) + "/" + kBrokenScene + ".json");
    return nlohmann::json::parse(in);
}

/// The shipped level with one change made to its JSON.
std::function<void(const std::string&)> edited(std::function<void(nlohmann::json&)> change) {
    // The change is captured by value because the returned function is stored and called long
    // after edited() has returned. Each call parses the level afresh, so edits do not add up
    // between cases.
    return [change](const std::string& path) {
        nlohmann::json j = shippedLevel();
        change(j);
        fault::writeBytes(path, j.dump(1));
    };
}

// An object that is not in the scene is appended with only its name, so the caller always gets
// something to edit. Appending can move the array's elements, so references from earlier calls
// should not be kept across a call.
nlohmann::json& objectNamed(nlohmann::json& scene, const std::string& name) {
    for (auto& o : scene["objects"])
        if (o["name"] == name) return o;
    scene["objects"].push_back({{"name", name}});
    return scene["objects"].back();
}

/// A face ball of the shipped level, to break.
std::string someFace() {
    // Looks the face up by its ballMove behaviour, so the cases do not depend on a fixed name. The
    // edit and the expected words both call this on the same file and therefore agree on the
    // object.
    nlohmann::json j = shippedLevel();
    for (auto& o : j["objects"])
        if (o.contains("behaviours") && o["behaviours"].contains("ballMove")) return o["name"];
    return "face1";
}

// 52,428,800 bytes, fifty times the 1 MiB named in the expected message.
constexpr std::size_t kFiftyMegabytes = 50u * 1024u * 1024u;
// Under the old cap: parsed whole before, refused from its size now.
constexpr std::size_t kFifteenMegabytes = 15u * 1000u * 1000u;
// Far beyond the 64 levels allowed. With one bracket per column, the 65th bracket is the first too
// deep, hence the expected column 65.
constexpr int kDeepNesting = 100000;

const std::vector<BrokenFile>& brokenFiles() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<BrokenFile> cases = {
        {"EmptyFile", [](const std::string& p) { fault::writeBytes(p, ""); }, {"empty file"}},
        {"OnlyWhitespace", [](const std::string& p) { fault::writeBytes(p, " \n\t\n"); }, {"empty file"}},
        {"FiftyMegabytes",
         [](const std::string& p) {
             // Well-formed JSON with an empty object list, so the size is the fault to be named
             // and not the syntax.
             std::string big = "{\"objects\": [], \"pad\": \"" + std::string(kFiftyMegabytes, 'x') + "\"}";
             fault::writeBytes(p, big);
         },
         {"larger than 1 MiB"}},
        {"FifteenMegabytes",
         [](const std::string& p) {
             // Also well-formed, and about fourteen times the limit.
             std::string big = "{\"objects\": [], \"pad\": \"" + std::string(kFifteenMegabytes, 'x') + "\"}";
             fault::writeBytes(p, big);
         },
         {"larger than 1 MiB"}},
        {"DeepNesting", [](const std::string& p) { fault::writeBytes(p, std::string(kDeepNesting, '[')); },
         {"line 1, column 65", "nested deeper than 64"}},
        {"CutOffHalfWay",
         [](const std::string& p) {
             // Half of a valid level always lacks its closing brace. Where the cut falls depends
             // on the level's length, so the case asks only for some line number.
             std::string text = shippedLevel().dump(1);
             fault::writeBytes(p, text.substr(0, text.size() / 2));
         },
         {"line "}},
        {"NotJsonAtAll", [](const std::string& p) { fault::writeBytes(p, "\x89PNG\r\n\x1a\n garbage"); },
         {"line 1, column 1"}},
        {"AFolder", [](const std::string& p) { fs::create_directory(p); }, {"not a regular file"}},
        {"APipeThatWouldBlock", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }, {"not a regular file"}},
        {"ALinkToItself", [](const std::string& p) { fs::create_symlink(p, p); }, {"cannot open file"}},
        {"PositionOfTheWrongKind",
         edited([](nlohmann::json& j) { objectNamed(j, someFace())["position"] = "left"; }),
         {"object '" + someFace() + "'", "field 'position'", "expected [x, y, z]"}},
        {"RadiusTooSmallForPhysics",
         edited([](nlohmann::json& j) { objectNamed(j, someFace())["body"]["radius"] = 0; }),
         {"object '" + someFace() + "'", "field 'body.radius'", "must be at least"}},
        {"NumberBeyondFloat",
         [](const std::string& p) {
             // Spliced in as text because a parsed JSON value cannot hold 1e999: a double ends
             // near 1.8e308. It goes right after the opening brace, and its trailing comma keeps
             // the rest of the object valid.
             std::string text = shippedLevel().dump(1);
             text.insert(text.find('{') + 1, "\"gravity\": [0, 1e999],");
             fault::writeBytes(p, text);
         },
         {"number out of range: 1e999"}},
        {"UnknownBehaviourClass",
         edited([](nlohmann::json& j) { objectNamed(j, someFace())["behaviours"]["Smiler"] = nlohmann::json::object(); }),
         {"behaviour 'Smiler': unknown class"}},
        {"BallsListNamingNoObject",
         edited([](nlohmann::json& j) { objectNamed(j, "levelManager")["behaviours"]["gameMnanger"]["balls"] = {"ghost"}; }),
         {"field 'gameMnanger.balls'", "no object named 'ghost'"}},
        {"MissingPrefab", edited([](nlohmann::json& j) { j["prefabs"].push_back("gone"); }),
         {"prefab 'gone'", "prefabs/gone.json", "no such file"}},
    };
    return cases;
}

// Adds nothing to the base class; it exists to give the parameterised test its BrokenFile.
class BrokenLevel : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(BrokenLevel, IsRefusedWithTheFileAndFieldNamedAndTheSelectionAnswers) {
    TempDir dir;
    const std::string scenes = fault::copyScenes(dir);
    const std::string path = scenes + "/" + kBrokenScene + ".json";
    // The copy has to go first: a pipe or a link cannot be made at a path that is already taken,
    // and a folder cannot replace a file.
    fs::remove(path);
    GetParam().make(path);
    ScreenGame game(scenes);

    chooseBrokenLevel(game);
    // The load has already failed by now; this frame carries out the way back to the selection
    // screen.
    game.frames(1);
    const auto failed = game.logLines("scene load failed: ");
    ASSERT_EQ(failed.size(), 1u) << game.logText();
    // The line must begin with the reason's prefix and the file, so a file name somewhere later in
    // the line is not enough.
    EXPECT_EQ(failed[0].rfind(std::string("scene load failed: ") + kBrokenLabel + ": ", 0), 0u) << failed[0];
    for (const auto& piece : GetParam().said) EXPECT_NE(failed[0].find(piece), std::string::npos) << failed[0];
    // Also keeps the contents of a huge file from being echoed into the log.
    EXPECT_LT(failed[0].size(), 400u) << "one readable line";
    EXPECT_EQ(game.logLines("loadLevels: ").size(), 1u) << game.logText();
    expectSelectionAnswers(game);
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Files, BrokenLevel, ::testing::ValuesIn(brokenFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

// Mode 0 leaves the file in place but takes away the right to read it, so this is a different
// failure from a missing file. Permission bits do not stop root, hence the skip.
TEST(BrokenLevel, UnreadableFileIsRefusedWithTheReason) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file; the link to itself above stands in";
    TempDir dir;
    const std::string scenes = fault::copyScenes(dir);
    ::chmod((scenes + "/" + kBrokenScene + ".json").c_str(), 0);
    ScreenGame game(scenes);
    chooseBrokenLevel(game);
    game.frames(1);
    const auto failed = game.logLines("scene load failed: ");
    ASSERT_EQ(failed.size(), 1u) << game.logText();
    EXPECT_NE(failed[0].find(kBrokenLabel), std::string::npos) << failed[0];
    expectSelectionAnswers(game);
}

// --- files that load, with something to say ---

TEST(LevelWithNotes, UnknownFieldsAreWarnedAboutAndTheLevelPlays) {
    TempDir dir;
    const std::string scenes = fault::copyScenes(dir);
    // Overwrites the copied level with three fields the loader does not know: one on the scene,
    // one on an object and one inside its body.
    edited([](nlohmann::json& j) {
        j["music"] = "loud";
        objectNamed(j, someFace())["colour"] = "blue";
        objectNamed(j, someFace())["body"]["bounce"] = 1;
    })(scenes + "/" + kBrokenScene + ".json");
    ScreenGame game(scenes);

    chooseBrokenLevel(game);
    // No further frame is needed, as the load succeeded and the level is already current.
    EXPECT_EQ(game.scene(), kBrokenScene) << game.logText();
    EXPECT_TRUE(game.logLines("scene load failed").empty()) << game.logText();
    const std::string prefix = std::string("warning: ") + kBrokenLabel + ": ";
    const std::string face = "object '" + someFace() + "': ";
    const std::vector<std::string> want = {prefix + "field 'music': unknown field, ignored",
                                           prefix + face + "field 'colour': unknown field, ignored",
                                           prefix + face + "field 'body.bounce': unknown field, ignored"};
    // Both lists are sorted, so the order of the warnings is left open while a missing, extra or
    // repeated one still fails.
    auto warnings = game.logLines("warning: ");
    std::sort(warnings.begin(), warnings.end());
    auto sortedWant = want;
    std::sort(sortedWant.begin(), sortedWant.end());
    EXPECT_EQ(warnings, sortedWant);
}

TEST(LevelWithNotes, BallsListShorterThanItsGroupTestsIsNamedAndTheLevelCanBeLeft) {
    TempDir dir;
    const std::string scenes = fault::copyScenes(dir);
    std::string firstFace;
    // Capturing by reference is fine here because the edit runs at once, within this statement.
    edited([&firstFace](nlohmann::json& j) {
        auto& balls = objectNamed(j, "levelManager")["behaviours"]["gameMnanger"]["balls"];
        // The name is copied out before the list is overwritten. The braces in the assignment
        // below make an array of one name, not a bare string.
        firstFace = balls[0];
        balls = {firstFace};  // level 4 tests three faces
    })(scenes + "/" + kBrokenScene + ".json");
    ScreenGame game(scenes);

    chooseBrokenLevel(game);
    ASSERT_EQ(game.scene(), kBrokenScene) << game.logText();
    const auto said = game.logLines("level check: ");
    ASSERT_EQ(said.size(), 1u) << game.logText();
    EXPECT_NE(said[0].find(kBrokenLabel), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("field 'gameMnanger.balls' has 1 entries"), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("tests 3"), std::string::npos) << said[0];

    // The pause menu still leads out of it.
    game.frames(2);
    // Each tap also checks that its button is drawn, so the pause menu has to open before the
    // second one can succeed.
    game.tap("pauseIcon");
    game.tap("mainMenu");
    EXPECT_EQ(game.scene(), "Main_Menu") << game.logText();
}

TEST(BrokenMenu, SelectionFileBrokenKeepsTheMainMenuAnswering) {
    TempDir dir;
    const std::string scenes = fault::copyScenes(dir);
    // The JSON is well-formed but the name is a number. With no usable name to quote, the message
    // has to point at the object by its index, objects[0].
    fault::writeBytes(scenes + "/levelSelection.json", "{\"objects\": [{\"name\": 7}]}");
    ScreenGame game(scenes);
    game.open("Main_Menu");
    game.tap("play");
    EXPECT_EQ(game.scene(), "Main_Menu");
    const auto failed = game.logLines("scene load failed: ");
    ASSERT_EQ(failed.size(), 1u) << game.logText();
    EXPECT_NE(failed[0].find("scenes/levelSelection.json: objects[0]: field 'name'"), std::string::npos) << failed[0];
    // A second tap must try the file again and log again, which brings the count to two.
    game.tap("play");
    EXPECT_EQ(game.logLines("scene load failed: ").size(), 2u) << "each try is said, and the menu still answers";
    game.tap("setting");
    EXPECT_EQ(game.scene(), "setting") << game.logText();
}

// --- missing and broken art, through the binary's screenshots ---

TEST(BrokenArt, MissingEmptyAndGarbledPicturesAndAMissingFontArePlaceholdersSaidOnce) {
    const std::string shipped = SMILE_ASSET_DIR;
    if (!fs::is_directory(shipped)) GTEST_SKIP() << "the art is not drawn yet: " << shipped;
    TempDir dir;
    // The pictures are spoilt in a copy, so the shipped art stays as it is for other tests.
    const std::string art = dir.file("assets");
    fs::copy(shipped, art, fs::copy_options::recursive);
    // Three ways for a picture to fail: not there, there with no bytes, and 4096 bytes that do not
    // start with the PNG signature.
    fs::remove(art + "/menu_bg.png");
    fault::writeBytes(art + "/btn_play.png", "");
    fault::writeBytes(art + "/btn_help.png", std::string(4096, '\x5a'));

    // The level's HUD labels ask for a font that is not there.
    nlohmann::json level = shippedLevel();
    // The changed level is written outside any scenes folder and passed to the program by its
    // path.
    objectNamed(level, "levelManager")["behaviours"]["gameMnanger"]["font"] = {{"font", "NoSuchFont"}};
    const std::string levelFile = dir.file(std::string(kBrokenScene) + ".json");
    fault::writeBytes(levelFile, level.dump());

    // Plays six frames and takes two screenshots to the same path, so a message repeated per frame
    // or per screenshot would be counted more than once. The state command comes last and shows
    // that the run got past them.
    auto shoot = [&](std::vector<std::string> args, const std::string& png) {
        fault::RunOptions o;
        args.insert(args.end(), {"--script", fault::scriptFile(dir, "frames 3\nscreenshot " + png + "\nframes 3\n"
                                                                     "screenshot " + png + "\nstate\n")});
        o.argv = fault::game(args);
        // Points the program at the spoilt copy of the art.
        o.env = {{"SMILESHOT_ASSETS", art}};
        return fault::runProgram(o);
    };
    // Counts every place where the piece starts; a plain find could not tell one message from
    // several.
    auto countIn = [](const std::string& text, const std::string& piece) {
        int n = 0;
        for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
        return n;
    };

    const fault::GameRun menu = shoot({"--headless", "--scene", "Main_Menu"}, dir.file("menu.png"));
    ASSERT_EQ(menu.exitCode, 0) << fault::shown(menu);
    EXPECT_FALSE(fault::states(menu).empty()) << "the run went on after the screenshots";
    EXPECT_GT(fs::file_size(dir.file("menu.png")), 0u);
    // The piece ends at the opening bracket, so the reason given for each picture is left open.
    for (const char* picture : {"menu_bg", "btn_play", "btn_help"})
        EXPECT_EQ(countIn(menu.err, "missing asset " + art + "/" + picture + ".png ("), 1) << picture << "\n"
                                                                                          << menu.err;

    const fault::GameRun hud = shoot({"--headless", "--scene-file", levelFile}, dir.file("level.png"));
    ASSERT_EQ(hud.exitCode, 0) << fault::shown(hud);
    EXPECT_GT(fs::file_size(dir.file("level.png")), 0u);
    // One line in all, however many labels ask for the missing font.
    EXPECT_EQ(countIn(hud.err, "missing font "), 1) << hud.err;
    EXPECT_NE(hud.err.find("NoSuchFont.ttf"), std::string::npos) << hud.err;
}

// A budget or press count at the end of the 32-bit range overflowed on the first press or the
// pause menu's refund; such a scene is refused when it is read, naming the field and the range.
TEST(SceneFaults, IntegerFieldsBeyondTheirRangeAreRefusedWhenTheSceneIsRead) {
    TempDir dir;
    const std::string level = fault::readBytes(fs::path(SMILE_SCENES_DIR) / "level00.json");
    // Replaced as exact text, so the spelling and spacing must match the file. The check below
    // stops the test with a clear message, where replace() would throw on a position that was not
    // found.
    const std::string budget = R"("DragBall":{"chances":4})";
    ASSERT_NE(level.find(budget), std::string::npos) << "level00's player changed shape";
    struct Case {
        const char* what;
        const char* fields;
        const char* expected;
    };
    // The numbers are the ends of a signed 32-bit integer, and the accepted range is -1000000 to
    // 1000000. In the second case the budget is a valid 4, so only the press count can be refused.
    const Case cases[] = {
        {"budget at the top", R"("DragBall":{"chances":2147483647})", "field 'DragBall.chances': must be at most 1000000, got 2147483647"},
        {"presses at the top", R"("DragBall":{"chances":4,"i":2147483647})", "field 'DragBall.i': must be at most 1000000, got 2147483647"},
        {"budget at the bottom", R"("DragBall":{"chances":-2147483648})", "field 'DragBall.chances': must be at least -1000000"},
    };
    // A press and a release: each grows or spends a counter from its loaded value.
    const std::string script =
        fault::scriptFile(dir, "frames 2\nmove 200 300\npress\nframes 1\nmove 900 400\nrelease\nframes 3\nstate\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from the unchanged level; the crafted file itself is overwritten
        // every time.
        std::string crafted = level;
        crafted.replace(crafted.find(budget), budget.size(), c.fields);
        const std::string file = dir.file("crafted.json");
        fault::writeBytes(file, crafted);
        fault::RunOptions o;
        o.argv = fault::game({"--headless", "--scene-file", file, "--script", script});
        const fault::GameRun run = fault::runProgram(o);
        // The status of a refused scene; a run that loaded it and played the script would not end
        // this way.
        EXPECT_EQ(run.exitCode, 2) << fault::shown(run);
        // Both streams are joined, so the test does not fix which of them carries the message.
        const std::string all = run.out + run.err;
        EXPECT_NE(all.find("crafted.json: object 'player'"), std::string::npos) << fault::shown(run);
        EXPECT_NE(all.find(c.expected), std::string::npos) << fault::shown(run);
    }
}

}  // namespace
}  // namespace smile
