/*
 * Drives the setting and store screens as a player would: open a scene, run a frame so that it is
 * drawn, click a drawn rectangle, then read the draw list, the settings or the engine. Two stores
 * are kept apart throughout: the switches write to settings(), while store(), which holds
 * progress, has to stay empty. A later visit is played by a new Harness whose key is set before
 * the scene opens. The language test also replaces global hooks, so it has to put them back at its
 * end.
 */
#include <gtest/gtest.h>

#include "frontend/BackButtonRect.hpp"
#include "frontend/SettingMenu.hpp"
#include "game/Language.hpp"
#include "game/StoreKeys.hpp"
#include "platform/api/Gui.hpp"
#include "platform/api/Sound.hpp"
#include "../support/Harness.hpp"

namespace smile {
namespace {

using test::Harness;

// Keeps the draw order, so comparing the result with a list also catches an extra entry or a
// changed order.
std::vector<std::string> drawnNames(const Harness& h) {
    std::vector<std::string> out;
    for (const auto& d : h.draws()) out.push_back(d.name);
    return out;
}

TEST(SettingAndStore, EachShowsItsTitlePictureAndABackButtonInTheMenusBackPlace) {
    const std::pair<const char*, std::vector<std::string>> screens[] = {
        {"setting", {"background", "fullscreenOff", "sound", "music", "language", "languageFont", "reducedMotion", "largeText", "back", "editor"}},
        {"store", {"background", "back"}},
    };
    for (const auto& [scene, names] : screens) {
        Harness h;
        h.open(scene);
        h.frames(1);
        EXPECT_EQ(drawnNames(h), names) << scene;
        const Rect back = h.draw("back")->rect;
        const Rect want = backButtonRect(1280, 720);
        EXPECT_EQ(back.x, want.x);
        EXPECT_EQ(back.y, want.y);
        EXPECT_EQ(h.draw("background")->rect.w, 1280);
        EXPECT_EQ(h.draw("background")->rect.h, 720);
    }
}

TEST(SettingAndStore, BackButtonAndEscapeReturnToTheMainMenu) {
    for (const char* scene : {"setting", "store"}) {
        Harness byButton;
        byButton.open(scene);
        byButton.frames(1);
        byButton.click(byButton.draw("back")->rect);
        byButton.frames(1);
        EXPECT_EQ(byButton.scene().name(), "Main_Menu") << scene;

        // A second harness, because the first has already left the screen.
        Harness byEscape;
        byEscape.open(scene);
        byEscape.frames(1);
        // The key stays down for three frames, longer than the scene change takes: the press that
        // leaves this screen must not count again on Main_Menu and ask to quit.
        byEscape.key("escape", true);
        byEscape.frames(3);
        EXPECT_EQ(byEscape.scene().name(), "Main_Menu") << scene;
        EXPECT_FALSE(byEscape.engine().quitRequested()) << scene;
    }
}

TEST(SettingAndStore, FullscreenToggleIsKeptInTheSettingsNotInTheProgressStore) {
    Harness h;
    h.open("setting");
    h.frames(1);
    h.click(h.draw("fullscreenOff")->rect);
    // Read without a further frames() call, since the click itself has to store the choice; the
    // new picture is looked for only after the next frame.
    EXPECT_EQ(h.settings().get(kFullscreenKey), 1);
    h.frames(1);
    ASSERT_NE(h.draw("fullscreenOn"), nullptr);
    EXPECT_EQ(h.draw("fullscreenOff"), nullptr);
    h.click(h.draw("fullscreenOn")->rect);
    EXPECT_EQ(h.settings().get(kFullscreenKey), 0);
    EXPECT_TRUE(h.store().all().empty());
}

TEST(SettingAndStore, TheToggleShowsTheKeptChoiceOnTheNextVisit) {
    // A kept value other than 0 shows as on, hence 7 beside 1.
    for (auto [kept, shown] : {std::pair{0, "fullscreenOff"}, std::pair{1, "fullscreenOn"}, std::pair{7, "fullscreenOn"}}) {
        Harness h;
        h.settings().set(kFullscreenKey, kept);
        h.open("setting");
        h.frames(1);
        EXPECT_NE(h.draw(shown), nullptr) << kept;
    }
}

TEST(SettingAndStore, TheToggleFollowsASettingChangedWhileTheScreenIsShown) {
    Harness h;
    h.open("setting");
    h.frames(1);
    h.click(h.draw("fullscreenOff")->rect);
    h.settings().set(kFullscreenKey, 0);  // the platform left fullscreen
    h.frames(1);
    EXPECT_NE(h.draw("fullscreenOff"), nullptr);
    // A screen that remembered its own state from the first tap would turn a stale "on" off here
    // and store 0.
    h.click(h.draw("fullscreenOff")->rect);
    EXPECT_EQ(h.settings().get(kFullscreenKey), 1) << "one tap turns it on again";
}

TEST(SettingAndStore, SoundAndMusicSwitchesAreKeptAndSilenceFromTheNextFrame) {
    for (const char* key : {Sound::kSoundKey, Sound::kMusicKey}) {
        Harness h;
        h.open("setting");
        h.frames(1);
        const Sound& sound = h.engine().sound();
        // Asks the engine rather than the settings, so a stored value that never reached the sound
        // would fail. The key is made a std::string so that == compares text, not addresses.
        auto on = [&] { return std::string(key) == Sound::kSoundKey ? sound.effectsOn() : sound.musicOn(); };
        EXPECT_TRUE(on()) << key << " is on on a first run";
        h.click(h.draw(key)->rect);
        EXPECT_EQ(h.settings().get(key), 0) << key;
        EXPECT_FALSE(on()) << key;
        h.click(h.draw(key)->rect);
        EXPECT_EQ(h.settings().get(key), 1) << key;
        EXPECT_TRUE(on()) << key;
        EXPECT_TRUE(h.store().all().empty()) << "settings stay out of the progress store";
    }
}

// Reduced motion and large text start off, are kept in the settings (not the progress), show
// the kept choice on the next visit, and stand right of the column without moving it.
TEST(SettingAndStore, TheMotionAndTextSwitchesAreKeptBesideTheOthers) {
    for (const char* key : {kReducedMotionKey, Gui::kLargeTextKey}) {
        SCOPED_TRACE(key);
        Harness h;
        h.open("setting");
        h.frames(1);
        const Rect column = h.draw("sound")->rect;
        ASSERT_NE(h.draw(key), nullptr);
        const Rect r = h.draw(key)->rect;
        EXPECT_GE(r.x, column.x + column.w) << "right of the column";
        EXPECT_LE(r.x + r.w, 1280.0f);
        // The draw name is the setting key in both states, so only the asset name tells off from
        // on.
        EXPECT_EQ(h.draw(key)->asset.find("_off") != std::string::npos, true) << "off on a first run";
        h.click(r);
        h.frames(1);
        EXPECT_EQ(h.settings().get(key), 1);
        EXPECT_NE(h.draw(key)->asset.find("_on"), std::string::npos);
        EXPECT_TRUE(h.store().all().empty()) << "settings stay out of the progress store";

        // Starting from a kept 1 also covers the other direction: this tap has to store 0, where
        // the one above stored 1.
        Harness again;
        again.settings().set(key, 1);
        again.open("setting");
        again.frames(1);
        EXPECT_NE(again.draw(key)->asset.find("_on"), std::string::npos) << "the kept choice shows";
        again.click(again.draw(key)->rect);
        EXPECT_EQ(again.settings().get(key), 0);
    }
}

TEST(SettingAndStore, EverySwitchTapsWhenTurnedEitherWayTheSoundSwitchToo) {
    for (const char* key : {kFullscreenKey, Sound::kSoundKey, Sound::kMusicKey}) {
        SCOPED_TRACE(key);
        Harness h;
        h.open("setting");
        h.frames(1);
        // Empties the list of started sounds, so that each later call returns only what one tap
        // started.
        h.engine().sound().takeStarted();
        // Sound and music start on, fullscreen off: two taps turn each away and back.
        for (int tap = 0; tap < 2; ++tap) {
            // Sound and music are drawn under their setting key, but the fullscreen button changes
            // its name with its state, so whichever of its two names is drawn gets tapped.
            const DrawEntry* button = std::string(key) != kFullscreenKey ? h.draw(key)
                                      : h.draw("fullscreenOff") ? h.draw("fullscreenOff")
                                                                : h.draw("fullscreenOn");
            ASSERT_NE(button, nullptr);
            h.click(button->rect);
            // Exactly one sound for each tap. With the sound key, the first tap turns effects off
            // and still has to start its own "tap"; the second turns them on again.
            EXPECT_EQ(h.engine().sound().takeStarted(), std::vector<std::string>{"tap"}) << "tap " << tap + 1;
        }
    }
}

TEST(SettingAndStore, TheSoundSwitchesShowTheKeptChoiceUnderTheirOwnNames) {
    for (auto [kept, look] : {std::pair{0, "btn_sound_off"}, std::pair{1, "btn_sound_on"}}) {
        Harness h;
        h.settings().set(Sound::kSoundKey, kept);
        h.settings().set(Sound::kMusicKey, kept);
        h.open("setting");
        h.frames(1);
        ASSERT_NE(h.draw("sound"), nullptr) << kept;
        ASSERT_NE(h.draw("music"), nullptr) << kept;
        EXPECT_EQ(h.draw("sound")->asset, look) << kept;
        // Swaps the five letters after "btn_": btn_sound_off becomes btn_music_off.
        EXPECT_EQ(h.draw("music")->asset, std::string(look).replace(4, 5, "music")) << kept;
    }
}

}  // namespace
}  // namespace smile

namespace smile {
namespace {

// At namespace scope the lambda below can reach it without a capture. It outlives the test, hence
// the clear() at the start.
std::vector<std::string> switchedTo;

TEST(SettingAndStore, TheLanguageButtonNamesTheLanguageAndMovesOnToTheNextKeepingIt) {
    switchedTo.clear();
    // Records each code asked for and installs a catalogue with that code and no texts, so
    // currentLanguage() can follow the button without translation files.
    setLanguageSwitch([](const std::string& code) {
        switchedTo.push_back(code);
        useCatalogue(Catalogue{code, {}});
    });
    test::Harness h;
    h.open("setting");
    h.frames(1);
    ASSERT_NE(h.draw("languageFont"), nullptr);
    EXPECT_EQ(h.draw("languageFont")->text, "English");
    // Six taps go once round the ring: English, where the test starts, comes last, so the wrap
    // from the last language to the first is checked too.
    const char* names[] = {"Deutsch", "Français", "Español", "Português", "日本語", "English"};
    for (const char* name : names) {
        h.click(h.draw("language")->rect);
        h.frames(1);
        EXPECT_EQ(h.draw("languageFont")->text, name);
        EXPECT_EQ(languageOfSetting(h.settings().get(kLanguageKey)).value_or(""), currentLanguage());
    }
    EXPECT_EQ(switchedTo, (std::vector<std::string>{"de", "fr", "es", "pt-BR", "ja", "en"}));
    EXPECT_TRUE(h.store().all().empty());
    // The switch and the catalogue are global, so both are reset here; otherwise later tests in
    // the same process would run with this lambda and the last catalogue it set.
    setLanguageSwitch(nullptr);
    useCatalogue(Catalogue{});
}

}  // namespace
}  // namespace smile
