// Hand-made level scenes (fixtures, so the generated levels may change) played end to end by the
// headless binary: a script wins level00 and another loses level05; their `state` and `draws`
// lines show the outcome and the panels.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../support/TempFiles.hpp"

namespace {

/// Runs a script file on a fixture level; everything the run printed.
std::string runScriptFile(const std::string& scene, const std::string& path) {
    const std::string cmd = std::string(SMILE_BINARY) + " --headless --scene-file " + SMILE_FIXTURES_DIR +
                            "/level/scenes/" + scene + ".json --script " + path + " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf{};
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    pclose(p);
    return out;
}

std::string runScript(const std::string& scene, const std::string& scriptFile) {
    return runScriptFile(scene, std::string(SMILE_FIXTURES_DIR) + "/level/" + scriptFile);
}

/// This run's own folder for scripts and screenshots, so suites running side by side never share a file.
const smile::test::TempDir& scratch() {
    static const smile::test::TempDir dir;
    return dir;
}

/// Runs a script given as text on a fixture level, through a temporary file.
std::string runScriptText(const std::string& scene, const std::string& name, const std::string& script) {
    const std::string path = scratch().file(name + ".script");
    std::ofstream(path) << script;
    std::string out = runScriptFile(scene, path);
    std::filesystem::remove(path);
    return out;
}

/// Every line "PREFIX {json}" or "PREFIX [json]" of the output, parsed, in order.
std::vector<nlohmann::json> lines(const std::string& out, const std::string& prefix) {
    std::vector<nlohmann::json> found;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix + " ", 0) == 0) found.push_back(nlohmann::json::parse(line.substr(prefix.size() + 1)));
    return found;
}

/// The `chances` of the player in a scene of the game's own scenes folder.
int shippedBudget(const std::string& scene) {
    std::ifstream in(std::string(SMILE_SCENES_DIR) + "/" + scene + ".json");
    const auto def = nlohmann::json::parse(in);
    for (const auto& o : def["objects"])
        if (o.contains("behaviours") && o["behaviours"].contains("DragBall"))
            return o["behaviours"]["DragBall"].value("chances", -1);
    return -1;
}

nlohmann::json entry(const nlohmann::json& draws, const std::string& name) {
    for (const auto& d : draws)
        if (d["name"] == name) return d;
    return nullptr;
}

TEST(LevelScripts, Level00IsWonShowsTheWinPanelAndNextLeaves) {
    const std::string out = runScript("level00", "win_level00.script");
    const auto states = lines(out, "state");
    const auto draws = lines(out, "draws");
    ASSERT_EQ(states.size(), 3u) << out;
    ASSERT_EQ(draws.size(), 1u) << out;

    EXPECT_EQ(states[0]["vars"]["gameMnanger.gameOver"], true);
    EXPECT_EQ(states[0]["vars"]["gameMnanger.gameEnd"], false) << "the panel waits 6.5 s";
    EXPECT_EQ(states[1]["vars"]["gameMnanger.gameEnd"], true);
    EXPECT_EQ(states[1]["vars"]["ballMove.all"], true);
    EXPECT_EQ(states[1]["store"]["SavedLevel"], 1);
    EXPECT_EQ(states[1]["store"]["TotalScore"], states[1]["vars"]["Destroyer.star"].get<int>() * 100);

    const auto win = entry(draws[0], "gameWin");
    ASSERT_FALSE(win.is_null());
    EXPECT_EQ(win["rect"], nlohmann::json::array({0.0, 0.0, 1280.0, 720.0}));
    EXPECT_EQ(entry(draws[0], "next")["rect"], nlohmann::json::array({1040.0, 0.0, 320.0, 180.0}));
    EXPECT_TRUE(entry(draws[0], "score").is_null()) << "no HUD over the win panel";

    EXPECT_EQ(states[2]["scene"], "levelSelection");
}

TEST(LevelScripts, NextTappedOnTheWinPanelsFirstPassStillStoresTheProgress) {
    // The three winning shots of level00, then a tap on "next" in every frame from the moment the
    // faces turn happy, so the tap lands on the panel's very first pass.
    std::string script = "frames 1\nmove 1000 360\npress\nrelease\nframes 150\nmove 801 631\npress\nrelease\n"
                         "frames 150\nmove 818 202\npress\nrelease\nframes 250\nmove 1200 90\n";
    for (int n = 0; n < 300; ++n) script += "press\nrelease\nframes 1\n";
    script += "state\n";
    const auto states = lines(runScriptText("level00", "next-at-once", script), "state");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0]["scene"], "levelSelection");
    EXPECT_EQ(states[0]["store"]["SavedLevel"], 1);
    EXPECT_EQ(states[0]["store"]["TotalScore"], states[0]["vars"]["Destroyer.star"].get<int>() * 100);
}

/// The object of that name in an `objects` dump.
nlohmann::json object(const nlohmann::json& objects, const std::string& name) {
    for (const auto& o : objects)
        if (o["name"] == name) return o;
    return nullptr;
}

// Escape freezes the level; "no" holds the player ball still for 0.1 s, then lets it go on.
constexpr const char* kEscapeThenNo = "key escape down\nframes 1\nkey escape up\nframes 30\n"
                                      "move 827 485\npress\nrelease\n";  // the centre of "no"

TEST(LevelScripts, NoLetsABallInFlightCarryOnAsItFlew) {
    std::string script = "frames 1\nmove 1000 360\npress\nrelease\nframes 3\nobjects\n";
    script += kEscapeThenNo;
    script += "frames 8\nobjects\nframes 4\nobjects\n";
    const auto dumps = lines(runScriptText("level00", "no-in-flight", script), "objects");
    ASSERT_EQ(dumps.size(), 3u);
    const double x0 = object(dumps[0], "player")["position"][0].get<double>();
    const double x1 = object(dumps[1], "player")["position"][0].get<double>();
    const double x2 = object(dumps[2], "player")["position"][0].get<double>();
    EXPECT_GT(x1, x0) << "the held ball went on after 0.1 s";
    EXPECT_GT(x2 - x1, 1.0) << "still flying four frames later, not stopped dead";
}

TEST(LevelScripts, NoCountsNoNewHitOnAFaceTheBallRestsOn) {
    // The player ball rests on a face ball under gravity: one touch, then two rounds of "no".
    std::string script = "frames 60\nobjects\n";
    script += kEscapeThenNo;
    script += "frames 30\n";
    script += kEscapeThenNo;
    script += "frames 30\nobjects\n";
    const auto dumps = lines(runScriptText("resting_face", "no-resting", script), "objects");
    ASSERT_EQ(dumps.size(), 2u);
    const auto before = object(dumps[0], "face")["fields"]["ballMove"]["touches"];
    const auto after = object(dumps[1], "face")["fields"]["ballMove"]["touches"];
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, before) << "a kinematic switch is not a new contact";
    EXPECT_NEAR(object(dumps[1], "player")["position"][1].get<double>(), -3.1, 0.01) << "still resting";
}

/// A screenshot's pixels, RGB, row by row.
struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    /// Colours differing by more than antialiasing and noise could.
    bool differs(const Picture& o, int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 3;
        return std::abs(rgb[i] - o.rgb[i]) + std::abs(rgb[i + 1] - o.rgb[i + 1]) + std::abs(rgb[i + 2] - o.rgb[i + 2]) > 48;
    }
};

Picture readPng(const std::string& path) {
    Picture p;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return p;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(raw);
    if (!s) return p;
    p.w = s->w;
    p.h = s->h;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
        p.rgb.insert(p.rgb.end(), row, row + s->w * 3);
    }
    SDL_FreeSurface(s);
    return p;
}

/// Pixels where two same-sized screenshots differ, inside `r` or, with `inside` false, outside it.
int differing(const Picture& a, const Picture& b, const nlohmann::json& r, bool inside = true) {
    int n = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            const bool in = x + 0.5 >= r[0].get<double>() && x + 0.5 < r[0].get<double>() + r[2].get<double>() &&
                            y + 0.5 >= r[1].get<double>() && y + 0.5 < r[1].get<double>() + r[3].get<double>();
            if (in == inside && a.differs(b, x, y)) ++n;
        }
    return n;
}

std::string screenshotPath(const std::string& name) {
    return scratch().file(name + ".png");
}

TEST(LevelScripts, BallsInTheTopCornersShowThroughTheHud) {
    // The same level with and without a ball under each HUD icon.
    const std::string with = screenshotPath("hud-with"), without = screenshotPath("hud-without");
    const auto draws = lines(runScriptText("hud_corners", "hud-with", "frames 2\ndraws\nscreenshot " + with + "\n"), "draws");
    runScriptText("level00", "hud-without", "frames 2\nscreenshot " + without + "\n");
    const Picture a = readPng(with), b = readPng(without);
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_GT(a.w, 0);
    ASSERT_EQ(a.w, b.w);
    // A ball is a tenth of the screen's height across; most of its disc must show.
    const double ballArea = 3.14159 * (a.h / 20.0) * (a.h / 20.0);
    for (const char* icon : {"score", "shots"}) {
        const auto d = entry(draws[0], icon);
        ASSERT_FALSE(d.is_null()) << icon;
        EXPECT_GT(differing(a, b, d["rect"]), 0.75 * ballArea) << icon;
    }
    std::filesystem::remove(with);
    std::filesystem::remove(without);
}

TEST(LevelScripts, TheWinPanelsTotalIsDrawnInsideItsBox) {
    // Two wins of level00 that differ only in the total stored before: the pixels that differ
    // are the total's.
    const std::string winning = "frames 1\nmove 1000 360\npress\nrelease\nframes 150\nmove 801 631\npress\nrelease\n"
                                "frames 150\nmove 818 202\npress\nrelease\nframes 550\nmove 0 0\nframes 1\ndraws\n";
    const std::string small = screenshotPath("total-small"), large = screenshotPath("total-large");
    const auto draws = lines(runScriptText("level00", "total-small", "store-set TotalScore 0\n" + winning + "screenshot " + small + "\n"), "draws");
    runScriptText("level00", "total-large", "store-set TotalScore 88800\n" + winning + "screenshot " + large + "\n");
    const Picture a = readPng(small), b = readPng(large);
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_GT(a.w, 0);
    ASSERT_EQ(a.w, b.w);
    const auto box = entry(draws[0], "displayScores");
    ASSERT_FALSE(box.is_null());
    EXPECT_GT(differing(a, b, box["rect"]), 0) << "the total is drawn";
    EXPECT_EQ(differing(a, b, box["rect"], false), 0) << "and nowhere outside its box";
    std::filesystem::remove(small);
    std::filesystem::remove(large);
}

TEST(LevelScripts, Level05IsLostShowsTheLosePanelAndRestartReloadsIt) {
    const std::string out = runScript("level05", "lose_level05.script");
    const auto states = lines(out, "state");
    const auto draws = lines(out, "draws");
    ASSERT_EQ(states.size(), 3u) << out;
    ASSERT_EQ(draws.size(), 2u) << out;

    EXPECT_EQ(draws[0].front()["name"], "score") << "the HUD at the start";
    EXPECT_EQ(states[0]["vars"]["DragBall.chance"], 0);
    EXPECT_EQ(states[1]["vars"]["gameMnanger.gameLooses"], true);
    EXPECT_EQ(states[1]["vars"]["DragBall.end"], 2);
    EXPECT_EQ(states[1]["store"].size(), 0u) << "a loss stores nothing";

    EXPECT_EQ(entry(draws[1], "gameLoose")["rect"], nlohmann::json::array({0.0, 0.0, 1280.0, 720.0}));
    const auto restart = entry(draws[1], "restart");
    ASSERT_FALSE(restart.is_null());
    EXPECT_NEAR(restart["rect"][0].get<double>(), 901.2245, 1e-3);
    EXPECT_NEAR(restart["rect"][1].get<double>(), 459.3104, 1e-3);
    EXPECT_NEAR(entry(draws[1], "mainMenu")["rect"][0].get<double>(), 937.6744, 1e-3);

    EXPECT_EQ(states[2]["scene"], "level05");
    EXPECT_EQ(states[2]["vars"]["gameMnanger.gameLooses"], false);
    // Restart goes through the catalogue, so the shipped level05 comes back with its own budget.
    EXPECT_EQ(states[2]["vars"]["DragBall.chance"], shippedBudget("level05")) << "a fresh budget";
}

TEST(LevelScripts, Level00SoundsItsShotHitsSmilesAndWinInOrder) {
    const std::string out = runScript("level00", "sounds_level00.script");
    const auto heard = lines(out, "sounds");
    ASSERT_EQ(heard.size(), 2u) << out;
    EXPECT_EQ(heard[0], nlohmann::json::array({"shot"})) << "the shot starts in the frame of its release";

    const std::vector<std::string> rest = heard[1].get<std::vector<std::string>>();
    ASSERT_FALSE(rest.empty());
    EXPECT_EQ(std::count(rest.begin(), rest.end(), "shot"), 2) << "the second and third shots";
    EXPECT_EQ(std::count(rest.begin(), rest.end(), "win"), 1);
    EXPECT_EQ(rest.back(), "win") << "the jingle comes after every hit";
    EXPECT_EQ(std::count(rest.begin(), rest.end(), "smile"), 3) << "one for each face that came to smile";
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != "smile") continue;
        ASSERT_GT(i, 0u);
        EXPECT_EQ(rest[i - 1], "hit4") << "a smile follows the hit that made it, at " << i;
    }
    for (const std::string& name : rest)
        EXPECT_TRUE(name == "shot" || name == "star" || name == "smile" || name == "win" ||
                    (name.size() == 4 && name.rfind("hit", 0) == 0 && name[3] >= '1' && name[3] <= '4'))
            << name;
}

}  // namespace
