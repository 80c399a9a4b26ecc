#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "app/Game.hpp"
#include "frontend/levelSelection.hpp"
#include "frontend/loadingScene.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/PictureWarmer.hpp"
#include "game/SceneCatalogue.hpp"
#include "game/SharedState.hpp"

namespace smile {
namespace {

/// Records what it is asked to read, and on which thread.
class RecordingWarmer : public PictureWarmer {
public:
    void warm(const std::vector<std::string>& assets) override {
        std::lock_guard lock(mutex);
        asked.insert(asked.end(), assets.begin(), assets.end());
        threads.push_back(std::this_thread::get_id());
    }
    std::mutex mutex;
    std::vector<std::string> asked;
    std::vector<std::thread::id> threads;
};

/// Records what it is asked to hold for the loading screen, and what it is asked to read for a
/// scene loading in the background.
class HoldingWarmer : public PictureWarmer {
public:
    void warm(const std::vector<std::string>&) override {}
    void warmSprites(const Camera&, const std::vector<SpritePicture>&) override {
        std::lock_guard lock(mutex);
        ++sceneReads;
    }
    void holdSprites(const Camera&, const std::vector<SpritePicture>& sprites) override {
        std::lock_guard lock(mutex);
        heldSprites.push_back(sprites);
    }
    void holdFullScreen(const std::vector<std::string>& assets) override {
        std::lock_guard lock(mutex);
        held.push_back(assets);
        threads.push_back(std::this_thread::get_id());
    }
    void holdBackdrops(const std::vector<SceneSprites>& scenes) override {
        std::lock_guard lock(mutex);
        std::vector<std::string> assets;
        for (const SceneSprites& scene : scenes)
            for (const SpritePicture& p : scene.sprites) assets.push_back(p.asset);
        backdrops.push_back({scenes.size(), assets});
        backdropThreads.push_back(std::this_thread::get_id());
    }
    void letGoOfBackdrops() override {
        std::lock_guard lock(mutex);
        backdropsLetGoAfter.push_back(backdrops.size());
    }
    /// Waits (a while at most) until `done` says so, as the reading threads take their time.
    template <class Done>
    bool waitFor(Done done, int polls = kPolls) {
        for (int i = 0; i < polls; ++i) {
            {
                std::lock_guard lock(mutex);
                if (done()) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
        }
        return false;
    }
    static constexpr int kPolls = 500, kPollMs = 10;
    std::mutex mutex;
    std::vector<std::vector<std::string>> held;
    std::vector<std::vector<SpritePicture>> heldSprites;
    struct Backdrops {
        std::size_t scenes;
        std::vector<std::string> assets;
    };
    std::vector<Backdrops> backdrops;  ///< each call: the scenes named and their sprites' pictures
    std::vector<std::thread::id> backdropThreads;
    std::vector<std::size_t> backdropsLetGoAfter;  ///< each let-go: how many holdBackdrops() calls came before it
    std::vector<std::thread::id> threads;
    int sceneReads = 0;
};

// The real loading screen, with stand-in level scenes (tests/fixtures/frontend/scenes), so the
// scene it asks for shows up as the scene that follows it.
class LoadingSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        log.setSink([this](std::string_view l) { lines.emplace_back(l); });
        GameOptions o;
        o.scenesDir = std::string(SMILE_FIXTURES_DIR) + "/frontend/scenes";
        o.frameTime = kDt;
        o.log = &log;
        o.pictures = &warmer;
        game = std::make_unique<Game>(o);
        engine = &game->engine();
    }

    /// Opens "loadLevels" with `number` chosen, as a level button or a restart leaves it.
    void openLoadingScreen(int number) {
        levelSelection::levelLoadNumber = number;
        Status s = game->startFile(std::string(SMILE_SCENES_DIR) + "/loadLevels.json");
        ASSERT_TRUE(s.ok()) << s.error().message;
    }
    void frames(int n) { game->frames(n); }
    std::string sceneName() const { return engine->scene()->name(); }
    void expectLoadingPictureCoversTheScreen() {
        const DrawList& d = engine->drawList();
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(d[0].name, "loading");
        EXPECT_EQ(d[0].kind, DrawKind::Picture);
        EXPECT_EQ(d[0].rect.x, 0);
        EXPECT_EQ(d[0].rect.y, 0);
        EXPECT_EQ(d[0].rect.w, engine->width());
        EXPECT_EQ(d[0].rect.h, engine->height());
    }

    static constexpr float kDt = 1.0f / 60.0f;
    Log log;
    std::vector<std::string> lines;
    RecordingWarmer warmer;
    std::unique_ptr<Game> game;
    Engine* engine = nullptr;
};

TEST_F(LoadingSceneTest, LevelNumberLoadsTheSceneOfItsSuffixMinusOne) {
    const std::pair<int, const char*> cases[] = {{1, "level00"}, {10, "level09"}, {11, "level10"}, {38, "level37"},
                                                 {100, "level99"}};
    for (auto [number, scene] : cases) {
        openLoadingScreen(number);
        frames(1);
        EXPECT_EQ(sceneName(), scene) << number;
    }
    EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(LoadingSceneTest, TheLevelsShownSpritesAreReadOffTheGameThreadBeforeItsFirstFrame) {
    openLoadingScreen(38);
    EXPECT_TRUE(warmer.asked.empty()) << "the loading screen itself is not loaded in the background";
    frames(2);
    ASSERT_EQ(sceneName(), "level37");
    EXPECT_EQ(warmer.asked, (std::vector<std::string>{"bg_level2", "face_present"})) << "hidden sprites wait";
    ASSERT_EQ(warmer.threads.size(), 1u);
    EXPECT_NE(warmer.threads[0], std::this_thread::get_id());
}

TEST_F(LoadingSceneTest, LoadCompletesWhileTheGameClockStandsStill) {
    openLoadingScreen(38);
    engine->scene()->setTimeScale(0);  // a restart from the pause menu leaves it at 0
    frames(1);
    EXPECT_EQ(sceneName(), "level37");
}

TEST_F(LoadingSceneTest, ALevelWaitsOnTheLoadingScreenWhileThePlatformsFilesAreStillArriving) {
    engine->holdBackgroundLoads(true);
    openLoadingScreen(1);
    frames(300);  // longer than a stuck loading screen is given
    EXPECT_EQ(sceneName(), "loadLevels");
    expectLoadingPictureCoversTheScreen();
    engine->holdBackgroundLoads(false);
    frames(1);
    EXPECT_EQ(sceneName(), "level00");
    EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(LoadingSceneTest, ChangingTheNumberAfterCreationDoesNotChangeTheLoad) {
    openLoadingScreen(11);
    levelSelection::levelLoadNumber = 50;
    frames(1);
    EXPECT_EQ(sceneName(), "level10");
}

TEST_F(LoadingSceneTest, NumberOutsideTheLevelsLoadsNothingThenReturnsToTheSelection) {
    for (int number : {0, 101, -1}) {
        lines.clear();
        openLoadingScreen(number);
        frames(loadingScene::kStuckGraceFrames - 1);
        EXPECT_EQ(sceneName(), "loadLevels") << number;
        expectLoadingPictureCoversTheScreen();
        EXPECT_TRUE(lines.empty()) << number;

        frames(2);  // the grace runs out, and the selection screen swaps in at the next frame
        EXPECT_EQ(sceneName(), "levelSelection") << number;
        ASSERT_EQ(lines.size(), 1u) << number;
        EXPECT_EQ(lines[0], "loadLevels: levelSelection.levelLoadNumber = " + std::to_string(number) +
                                " is not a level from 1 to 100; back to levelSelection");
    }
}

TEST_F(LoadingSceneTest, EscapeLeavesAStuckLoadingScreenAtOnce) {
    openLoadingScreen(0);
    frames(1);
    game->key("escape", true);
    frames(2);
    EXPECT_EQ(sceneName(), "levelSelection");
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(LoadingSceneTest, StuckLoadingScreenReturnsAlsoAtTimeScaleZero) {
    openLoadingScreen(0);
    engine->scene()->setTimeScale(0);
    frames(loadingScene::kStuckGraceFrames + 1);
    EXPECT_EQ(sceneName(), "levelSelection");
}

TEST_F(LoadingSceneTest, LoadingPictureIsStretchedOverAnyScreenSize) {
    openLoadingScreen(0);
    for (auto [w, h] : {std::pair{1280, 720}, {720, 1280}, {333, 2000}}) {
        engine->resize(w, h);
        frames(1);
        expectLoadingPictureCoversTheScreen();
    }
}

// The shipped scenes, as a player goes from a menu to a level and back.
class HeldLoadingPicture : public ::testing::Test {
protected:
    void SetUp() override {
        GameOptions o;
        o.frameTime = 1.0f / 60.0f;
        o.log = &log;
        o.pictures = &warmer;
        game = std::make_unique<Game>(o);
    }
    std::size_t heldCount() {
        std::lock_guard lock(warmer.mutex);
        return warmer.held.size();
    }
    /// Frames go on until a reading thread has been asked: a request waits for the thread's
    /// earlier work (a page's levels, say), which a loaded machine makes take many frames.
    void settle(std::size_t held) {
        bool asked = false;
        for (int i = 0; i < HoldingWarmer::kPolls && !asked; ++i) {
            game->frames(1);
            asked = warmer.waitFor([&] { return warmer.held.size() >= held; }, 1);
        }
        EXPECT_TRUE(asked);
        game->frames(2);
    }

    Log log;
    HoldingWarmer warmer;
    std::unique_ptr<Game> game;
};

TEST_F(HeldLoadingPicture, IsReadOffTheGameThreadWhileAnotherSceneShowsAndAgainOnceTheLoadingScreenTookIt) {
    ASSERT_TRUE(game->start("levelSelection").ok());
    game->frames(1);
    EXPECT_EQ(heldCount(), 0u) << "not in a scene's first frame";
    settle(1);
    ASSERT_EQ(heldCount(), 1u);
    EXPECT_EQ(warmer.held[0], std::vector<std::string>{"loading"});
    EXPECT_NE(warmer.threads[0], std::this_thread::get_id());
    ASSERT_TRUE(game->start("Main_Menu").ok());
    settle(1);
    EXPECT_EQ(heldCount(), 1u) << "still held: not read again for every scene";

    levelSelection::levelLoadNumber = 1;
    ASSERT_TRUE(game->engine().requestScene("loadLevels").ok());
    game->frames(1);
    ASSERT_EQ(game->engine().scene()->name(), "loadLevels");
    EXPECT_EQ(heldCount(), 1u) << "the loading screen takes what was held";
    game->frames(1);
    ASSERT_EQ(game->engine().scene()->name(), "level00");
    settle(2);
    EXPECT_EQ(heldCount(), 2u) << "read again for the next time";

    game->resize(1000, 700);
    settle(3);
    EXPECT_EQ(heldCount(), 3u) << "read again at the new size";
}

TEST_F(HeldLoadingPicture, WhatALevelsSpritesMayChangeToIsHeldOnceItsFirstFrameIsShown) {
    ASSERT_TRUE(game->start("level04").ok());
    game->frames(1);
    {
        std::lock_guard lock(warmer.mutex);
        EXPECT_TRUE(warmer.heldSprites.empty()) << "not in the level's first frame";
    }
    game->frames(1);
    ASSERT_TRUE(warmer.waitFor([&] { return !warmer.heldSprites.empty(); }));
    std::lock_guard lock(warmer.mutex);
    const std::vector<SpritePicture>& held = warmer.heldSprites[0];
    auto find = [&held](const std::string& asset) {
        return std::find_if(held.begin(), held.end(), [&](const SpritePicture& p) { return p.asset == asset; });
    };
    // A face's other looks at the face's own size; the goal rings, drawn over the faces, at none.
    const auto cry = find("face_cry");
    ASSERT_NE(cry, held.end());
    EXPECT_GT(cry->size.x, 0);
    const auto ring = find("goal_ring1");
    ASSERT_NE(ring, held.end());
    EXPECT_EQ(ring->size.x, 0);
    EXPECT_EQ(find("face_present"), held.end()) << "shown from the start: read with the level";
    EXPECT_EQ(std::count_if(held.begin(), held.end(), [](const SpritePicture& p) { return p.asset == "face_cry"; }), 1)
        << "faces of one size share one picture";
}

TEST_F(HeldLoadingPicture, ThePagesPlayableLevelsAreNamedForTheirBackdropsWhileItShowsAndLetGoAfter) {
    auto lastBackdrops = [this] {
        std::lock_guard lock(warmer.mutex);
        return warmer.backdrops.empty() ? HoldingWarmer::Backdrops{99, {}} : warmer.backdrops.back();
    };
    // Levels 1 to 3 playable, on the first page of twelve.
    // Frames go on while the reading threads take their time, as they do in the game: a request
    // waits for the thread before it.
    auto framesUntil = [this](std::size_t calls) {
        for (int i = 0; i < HoldingWarmer::kPolls; ++i) {
            game->frames(1);
            if (warmer.waitFor([&] { return warmer.backdrops.size() >= calls; }, 1)) return true;
        }
        return false;
    };
    game->store().set(kSavedLevelKey, 2);
    ASSERT_TRUE(game->start("levelSelection").ok());
    ASSERT_TRUE(framesUntil(1));
    HoldingWarmer::Backdrops named = lastBackdrops();
    EXPECT_EQ(named.scenes, 3u) << "locked levels cannot be tapped";
    EXPECT_NE(std::find(named.assets.begin(), named.assets.end(), "bg_level1"), named.assets.end());
    EXPECT_NE(warmer.backdropThreads[0], std::this_thread::get_id());
    game->frames(3);
    EXPECT_EQ(warmer.backdrops.size(), 1u) << "named once while the page stays";

    // Leaving for the main menu lets them go, once.
    ASSERT_TRUE(game->engine().requestScene("Main_Menu").ok());
    ASSERT_TRUE(framesUntil(2));
    EXPECT_EQ(lastBackdrops().scenes, 0u);
    game->frames(3);
    EXPECT_EQ(warmer.backdrops.size(), 2u);
}

TEST_F(HeldLoadingPicture, APageTurnedLetsGoOfTheLastPagesBackdropsBeforeItsOwnAreRead) {
    auto framesUntil = [this](std::size_t calls) {
        for (int i = 0; i < HoldingWarmer::kPolls; ++i) {
            game->frames(1);
            if (warmer.waitFor([&] { return warmer.backdrops.size() >= calls; }, 1)) return true;
        }
        return false;
    };
    auto letGo = [this] {
        std::lock_guard lock(warmer.mutex);
        return warmer.backdropsLetGoAfter;
    };
    // Levels 1 to 25 playable: the selection opens on page two (its twelve), page three has one.
    game->store().set(kSavedLevelKey, 24);
    ASSERT_TRUE(game->start("levelSelection").ok());
    ASSERT_TRUE(framesUntil(1));
    EXPECT_EQ(warmer.backdrops[0].scenes, 12u);
    EXPECT_TRUE(letGo().empty()) << "nothing held before the first page";

    game->key("pagedown", true);
    game->frames(1);
    game->key("pagedown", false);
    ASSERT_TRUE(framesUntil(2));
    EXPECT_EQ(letGo(), std::vector<std::size_t>{1}) << "let go after the first page's, before the new page's are named";
    {
        std::lock_guard lock(warmer.mutex);
        EXPECT_EQ(warmer.backdrops[1].scenes, 1u) << "page three's level named once it has shown a while";
    }

    // Leaving lets them go as before (they may still be taken by a scene on its way).
    ASSERT_TRUE(game->engine().requestScene("Main_Menu").ok());
    ASSERT_TRUE(framesUntil(3));
    EXPECT_EQ(warmer.backdrops.back().scenes, 0u);
    EXPECT_EQ(letGo().size(), 1u);
}

TEST_F(HeldLoadingPicture, TheLevelIsReadWhileTheLoadingScreensFirstFrameIsDrawn) {
    ASSERT_TRUE(game->start("levelSelection").ok());
    levelSelection::levelLoadNumber = 1;
    ASSERT_TRUE(game->engine().requestScene("loadLevels").ok());
    game->frames(1);
    ASSERT_EQ(game->engine().scene()->name(), "loadLevels");
    EXPECT_TRUE(warmer.waitFor([&] { return warmer.sceneReads == 1; })) << "the level's pictures are read before the next frame";
    game->frames(1);
    EXPECT_EQ(game->engine().scene()->name(), "level00");
}

// The editor draws every level's art, so while the platform's files arrive it waits where it was
// asked for (the settings screen) rather than showing stand-ins; a change of mind meanwhile wins.
TEST(EditorWhileFilesArrive, TheEditorComesInOnlyOnceThePlatformsFilesAreThere) {
    Game game(GameOptions{});
    ASSERT_TRUE(game.start(kSettingScene));
    game.frame();
    game.engine().holdBackgroundLoads(true);
    game.engine().scene()->loadScene(kEditorScene);
    game.frames(300);
    EXPECT_EQ(game.engine().scene()->name(), kSettingScene);
    game.engine().holdBackgroundLoads(false);
    game.frames(2);
    EXPECT_EQ(game.engine().scene()->name(), kEditorScene);

    game.engine().scene()->loadScene(kSettingScene);
    game.frame();
    game.engine().holdBackgroundLoads(true);
    game.engine().scene()->loadScene(kEditorScene);
    game.frames(5);
    game.engine().scene()->loadScene(kMainMenuScene);
    game.frame();
    game.engine().holdBackgroundLoads(false);
    game.frames(5);
    EXPECT_EQ(game.engine().scene()->name(), kMainMenuScene) << "the player's later choice stays";
}

}  // namespace
}  // namespace smile
