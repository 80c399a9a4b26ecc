// The pictures a scene's first frame draws, found before the window exists, so they can be
// read while it opens.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Game.hpp"

namespace smile {
namespace {

bool has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

TEST(FirstFramePictures, AreWhatTheFirstFrameDrawsAndNoMore) {
    const auto menu = Game::picturesOfFirstFrame("Main_Menu", 1280, 720);
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu.front(), "menu_bg") << "the background is drawn first";
    EXPECT_TRUE(has(menu, "btn_play"));
    EXPECT_FALSE(has(menu, "help_window")) << "a panel the menu opens later is not on its first frame";
    EXPECT_EQ(std::count(menu.begin(), menu.end(), "btn_play"), 1);

    const auto level = Game::picturesOfFirstFrame("level01", 1280, 720);
    EXPECT_TRUE(has(level, "bg_level1")) << "a sprite the camera shows";
    EXPECT_TRUE(has(level, "face_present"));

    EXPECT_TRUE(Game::picturesOfFirstFrame("no_such_scene", 1280, 720).empty());
}

}  // namespace
}  // namespace smile
