#pragma once
// Shared helpers of the level tests: fixture scenes under a level scene's name, face balls set
// to their last stage by hand, clicks on the player ball and on drawn buttons.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "level/gameMnanger.hpp"
#include "level/pauseButton.hpp"
#include "platform/api/Object.hpp"
#include "playfield/DragBall.hpp"
#include "playfield/ballMove.hpp"
#include "../support/Harness.hpp"

namespace smile::test {

/// A scene's name is its file's stem, so a fixture is copied under the level name a test needs
/// ("level36.json") into a folder of this test run; the folder goes when the run ends.
class LevelFixtureFiles {
public:
    /// Copies the fixture, with the first `from` in its text replaced by `to` when given.
    static std::string as(const std::string& fixtureFile, const std::string& sceneName,
                          const std::string& from = "", const std::string& to = "") {
        std::ifstream in(fixture("level/" + fixtureFile));
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!from.empty()) {
            const std::size_t at = text.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) text.replace(at, from.size(), to);
        }
        const std::filesystem::path out = folder() / (sceneName + ".json");
        std::ofstream(out) << text;
        return out.string();
    }

private:
    struct Folder {
        std::filesystem::path path;
        Folder() {
            path = std::filesystem::temp_directory_path() / ("smile-level-tests-" + std::to_string(::getpid()));
            std::filesystem::create_directories(path);
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const std::filesystem::path& folder() {
        static Folder f;
        return f.path;
    }
};

/// The manager's list in the six-face fixture.
constexpr const char* kSixFacesBalls = R"(["f0", "f1", "f2", "f3", "f4", "f5"])";

/// Loads the six-face fixture (balls f0..f5 in the manager's list, a changeSprites ball "blue",
/// all apart and at rest) under the given level scene name, optionally with another list.
inline void loadSixFaces(Harness& h, const std::string& sceneName, const std::string& balls = kSixFacesBalls) {
    h.loadFile(LevelFixtureFiles::as("six_faces.json", sceneName, kSixFacesBalls, balls));
}

/// Puts face balls at their last stage without touching them. The fixture's balls never meet,
/// so no contact moves them back.
inline void atLastStage(Harness& h, std::initializer_list<const char*> names) {
    for (const char* n : names) {
        ballMove* b = h.behaviour<ballMove>(n);
        ASSERT_NE(b, nullptr) << n;
        b->count = 1;
    }
}

/// Press and release on the player ball itself: the press signals play (DragBall::end = 1) and
/// spends a shot, while the aim has zero length, so the ball stays where it is.
inline void tapPlayer(Harness& h) {
    Object* player = h.scene().findWithTag("Player");
    ASSERT_NE(player, nullptr);
    const Vec2 at = h.scene().worldToScreen(player->position());
    h.click(at.x, at.y);
}

/// The n-th drawn entry of that field name in the last pass, or a failed test.
inline Rect drawnRect(Harness& h, const std::string& name, int n = 0) {
    const DrawEntry* d = h.draw(name, n);
    EXPECT_NE(d, nullptr) << name << " #" << n << " not drawn";
    return d ? d->rect : Rect{};
}

/// Clicks the centre of the n-th drawn button of that field name.
inline void clickDrawn(Harness& h, const std::string& name, int n = 0) {
    const DrawEntry* d = h.draw(name, n);
    ASSERT_NE(d, nullptr) << name << " #" << n << " not drawn";
    ASSERT_EQ(d->kind, DrawKind::Button) << name;
    h.click(d->rect);
}

/// Runs frames until `done` holds after one; the game time of that frame, or -1 after `limit`.
inline double runUntil(Harness& h, const std::function<bool()>& done, int limit = 2000) {
    for (int n = 0; n < limit; ++n) {
        h.frames(1);
        if (done()) return h.engine().gameTime();
    }
    return -1;
}

}  // namespace smile::test
