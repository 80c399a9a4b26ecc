// The pictures a scene's first frame draws, found before the window exists, so they can be
// read while it opens.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Game.hpp"

namespace smile {
namespace {

const DrawnPicture* find(const std::vector<DrawnPicture>& v, const std::string& asset) {
    auto it = std::find_if(v.begin(), v.end(), [&](const DrawnPicture& p) { return p.asset == asset; });
    return it == v.end() ? nullptr : &*it;
}
bool has(const std::vector<DrawnPicture>& v, const std::string& asset) { return find(v, asset) != nullptr; }

TEST(FirstFramePictures, AreWhatTheFirstFrameDrawsAndNoMore) {
    const auto menu = Game::picturesOfFirstFrame("Main_Menu", 1280, 720);
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu.front().asset, "menu_bg") << "the background is drawn first";
    EXPECT_EQ(menu.front().width, 1280) << "over the whole screen";
    EXPECT_EQ(menu.front().height, 720);
    EXPECT_TRUE(has(menu, "btn_play"));
    EXPECT_GT(find(menu, "btn_play")->width, 0);
    EXPECT_FALSE(has(menu, "help_window")) << "a panel the menu opens later is not on its first frame";
    EXPECT_EQ(std::count_if(menu.begin(), menu.end(), [](const DrawnPicture& p) { return p.asset == "btn_play"; }), 1);

    const auto level = Game::picturesOfFirstFrame("level01", 1280, 720);
    ASSERT_TRUE(has(level, "bg_level1")) << "a sprite the camera shows";
    EXPECT_EQ(find(level, "bg_level1")->width, 0) << "a sprite's size is the camera's to say";
    EXPECT_TRUE(has(level, "face_present"));

    // The player's progress picks the selection's page: a fresh game's would be the first.
    EXPECT_TRUE(has(Game::picturesOfFirstFrame("levelSelection", 1280, 720), "selection_page1"));
    const auto lastPage = Game::picturesOfFirstFrame("levelSelection", 1280, 720, 98);
    EXPECT_TRUE(has(lastPage, "selection_page9"));
    EXPECT_FALSE(has(lastPage, "selection_page1"));

    EXPECT_TRUE(Game::picturesOfFirstFrame("no_such_scene", 1280, 720).empty());
}

}  // namespace
}  // namespace smile
