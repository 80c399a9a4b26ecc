// Where the game finds its data, art and fonts, and which asset names may become paths.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/sdl/AssetDir.hpp"

namespace smile {
namespace {

TEST(AssetDir, EnvironmentOverridesTheBuildFolder) {
    const char* old = std::getenv("SMILESHOT_ASSETS");
    // Copied because setenv may change the text that getenv pointed to. From here on the old
    // pointer only tells whether the variable was set.
    const std::string saved = old ? old : "";
    setenv("SMILESHOT_ASSETS", "/some/art", 1);
    EXPECT_EQ(assetDir(), "/some/art");
    // An empty value counts as unset.
    setenv("SMILESHOT_ASSETS", "", 1);
    EXPECT_NE(assetDir(), "");
    EXPECT_NE(assetDir(), "/some/art");
    // Puts the environment back for later tests in this process, unsetting the variable if it was
    // not set before.
    if (old) setenv("SMILESHOT_ASSETS", saved.c_str(), 1);
    else unsetenv("SMILESHOT_ASSETS");
}

TEST(AssetDir, DataFolderIsFoundBesideTheProgramOrGiven) {
    const char* old = std::getenv("SMILESHOT_DATA");
    const std::string saved = old ? old : "";
    // This test runs from the build folder, which holds assets/ and scenes/ beside it.
    unsetenv("SMILESHOT_DATA");
    EXPECT_TRUE(std::filesystem::is_regular_file(scenesDir() + "/Main_Menu.json")) << scenesDir();
    EXPECT_EQ(std::filesystem::path(scenesDir()).parent_path(), std::filesystem::path(dataDir()));
    setenv("SMILESHOT_DATA", "/some/data", 1);
    EXPECT_EQ(dataDir(), "/some/data");
    EXPECT_EQ(scenesDir(), "/some/data/scenes");
    // The assets variable wins over the data folder, so this holds only while it is unset.
    if (!std::getenv("SMILESHOT_ASSETS")) {
        EXPECT_EQ(assetDir(), "/some/data/assets");
    }
    EXPECT_EQ(fontDir(), "/usr/share/fonts/truetype/dejavu") << "no fonts/ in the data folder: the system's";
    if (old) setenv("SMILESHOT_DATA", saved.c_str(), 1);
    else unsetenv("SMILESHOT_DATA");
}

// A plain name has no dot, slash, backslash or space, so joined to a folder it cannot lead out of
// it. An extension is refused as well, since it brings a dot.
TEST(AssetDir, OnlyPlainNamesBecomePaths) {
    struct Case {
        const char* name;
        bool plain;
    };
    const Case cases[] = {{"btn_level001", true}, {"face2_vangry", true}, {"Ball-Player", true},
                          {"", false},            {"../secret", false},   {"a/b", false},
                          {"..", false},          {"/etc/passwd", false}, {"name.png", false},
                          {"back\\slash", false}, {"sp ace", false}};
    for (const Case& c : cases) EXPECT_EQ(isPlainAssetName(c.name), c.plain) << c.name;
    // Made of allowed letters alone, so it is the length that gets it refused.
    EXPECT_FALSE(isPlainAssetName(std::string(1000, 'a')));
}

}  // namespace
}  // namespace smile
