#include "Catalogue.hpp"

#include <cstdio>

#include "Buttons.hpp"
#include "Faces.hpp"
#include "Gadgets.hpp"
#include "Marks.hpp"
#include "Menus.hpp"
#include "Palette.hpp"
#include "Panels.hpp"
#include "Props.hpp"

namespace artgen {

namespace {

using namespace palette;

// Pixel sizes. Each is at least the size the picture reaches on a 2560x1440 screen, or close.
constexpr int kBallSize = 512;
constexpr int kSmallSprite = 256;
constexpr int kParticleSize = 64;
constexpr int kFocusBand = 4;
constexpr int kScreenW = 1920, kScreenH = 1080;
constexpr int kLevelButtonSize = 512;
constexpr int kLockedW = 512, kLockedH = 960;

// Shown aspects (width / height of the on-screen rectangle on a 16:9 screen). Pictures are
// drawn for these so that the game's stretching leaves circles round and letters upright.
constexpr double kLevelButtonAspect = 1.65;   // level buttons, both grid sizes
constexpr double kLockedAspect = 0.937;       // the locked mark's rectangle
constexpr double kMainMenuAspect = 2.0;       // main menu column and the back button
constexpr double kPauseRowAspect = 2.57;      // resume, main menu and store of the pause menu
constexpr double kRestartAspect = 2.2;        // shared by the lose panel and the pause menu
constexpr double kLoseMenuAspect = 2.88;      // the lose panel's main-menu button
constexpr double kDialogAspect = 2.22;        // yes and no
constexpr double kNextAspect = 1.78;          // win panel's next button and the page arrows
constexpr double kFbAspect = 2.06;
constexpr double kPauseIconAspect = 0.95;
constexpr double kHudScoreAspect = 2.49;
constexpr double kHudShotsAspect = 1.82;
constexpr double kStarBackdropAspect = 2.33;
constexpr double kScoreBackdropAspect = 3.14;

// Where the game's rectangles overlap, the button handled first takes the tap, so a later
// button's art keeps out of the earlier one's rectangle (fractions of the picture, each the
// largest overlap plus room for the soft shadow).
constexpr double kSmallTileLeft = 0.17;   // levels 1-72: up to 13% under the tile to the left
constexpr double kLargeTileLeft = 0.30;   // levels 73-100: up to 26%
constexpr double kTileRight = 0.97;
constexpr double kMenuPillTop = 0.24;     // main menu column: up to 21% under the button above
constexpr double kLoseMenuTop = 0.12;     // under the lose panel's restart by 8%
constexpr double kRestartLeft = 0.08;     // pause menu: under resume by 4%
constexpr double kPauseMenuLeft = 0.12;   // pause menu's main menu: under restart by 9%
constexpr double kStoreRight = 0.85;      // the pause icon covers the store button's last 11%
constexpr double kNextArrowLeft = 0.29;   // the locked marks of the right column cover 25%
constexpr double kPrevArrowRight = 0.77;  // and of the left column, from 81%
constexpr int kLastSmallTileLevel = 72;

struct Table {
    std::vector<Asset> assets;

    void add(std::string name, int w, int h, double aspect,
             std::function<void(const Canvas&)> paint) {
        assets.push_back({std::move(name), w, h, aspect, std::move(paint)});
    }

    void button(const std::string& name, int w, int h, double aspect, ButtonDesign design) {
        looks(name, w, h, aspect, [design](const Canvas& c, Look l) { paintButton(c, design, l); });
    }

    void looks(const std::string& name, int w, int h, double aspect,
               std::function<void(const Canvas&, Look)> paint) {
        add(name, w, h, aspect, [paint](const Canvas& c) { paint(c, Look::Normal); });
        add(name + "_hover", w, h, aspect, [paint](const Canvas& c) { paint(c, Look::Hover); });
        add(name + "_pressed", w, h, aspect,
            [paint](const Canvas& c) { paint(c, Look::Pressed); });
    }
};

ButtonDesign pillButton(Color color, std::string label, IconFn icon) {
    ButtonDesign s;
    s.shape = ButtonShape::Pill;
    s.color = color;
    s.label = std::move(label);
    s.icon = icon;
    return s;
}

ButtonDesign roundButton(Color color, IconFn icon, double contentX = 0.5) {
    ButtonDesign s;
    s.shape = ButtonShape::Round;
    s.color = color;
    s.icon = icon;
    s.iconSize = 0.56;
    s.contentX = contentX;
    return s;
}

// A design whose body keeps to [left, right] of the picture's width, its content centred there.
ButtonDesign within(ButtonDesign d, double left, double right) {
    d.bodyLeft = left;
    d.bodyRight = right;
    d.contentX = (left + right) / 2;
    return d;
}

// A wide pill holding only an arrow, its body kept within [left, right] of the width.
ButtonDesign arrowButton(IconFn icon, double left, double right) {
    ButtonDesign s;
    s.shape = ButtonShape::Pill;
    s.color = kOrange;
    s.icon = icon;
    s.iconSize = 0.62;
    return within(s, left, right);
}

void addFaces(Table& t) {
    struct Stage {
        const char* suffix;
        Expression e;
    };
    constexpr Stage kStages[] = {{"present", Expression::Present}, {"vangry", Expression::VeryAngry},
                                 {"angry", Expression::Angry},     {"cry", Expression::Cry},
                                 {"smile", Expression::Smile},     {"happy", Expression::Happy}};
    auto ball = [](const BallLook& look, Expression e) {
        return [&look, e](const Canvas& c) {
            paintFace(c.cr(), c.width() / 2, c.height() / 2, c.width() / 2, look, e);
        };
    };
    for (const Stage& s : kStages) {
        t.add(std::string("face_") + s.suffix, kBallSize, kBallSize, 0, ball(kWarmBall, s.e));
        t.add(std::string("face2_") + s.suffix, kBallSize, kBallSize, 0, ball(kCoolBall, s.e));
    }
    t.add("app_icon", kSmallSprite, kSmallSprite, 0, ball(kWarmBall, Expression::Happy));
    t.add("ball_player", kBallSize, kBallSize, 0, ball(kPlayerBall, Expression::Determined));
    t.add("ball_player_happy", kBallSize, kBallSize, 0, ball(kPlayerBall, Expression::Happy));
}

void addProps(Table& t) {
    t.add("star", kSmallSprite, kSmallSprite, 0, paintStarPickup);
    t.add("block_slide", 512, 128, 0, paintSlidingBlock);
    t.add("block_trigger", kSmallSprite, kSmallSprite, 0, paintTriggerPad);
    t.add("wall", 512, 64, 0, paintWall);
    t.add("obstacle", kSmallSprite, kSmallSprite, 0, paintObstacle);
    for (int i = 1; i <= 4; ++i)
        t.add("bg_level" + std::to_string(i), kScreenW, kScreenH, 0,
              [i](const Canvas& c) { paintLevelBackground(c, i); });
    t.add("particle_hit", kParticleSize, kParticleSize, 0, paintParticleHit);
    t.add("particle_star", kParticleSize, kParticleSize, 0, paintParticleStar);
    t.add("particle_dot", kParticleSize, kParticleSize, 0, paintParticleDot);
    t.add("hint_hand", kSmallSprite, kSmallSprite, 0, paintHintHand);
    t.add("bumper", kSmallSprite, kSmallSprite, 0, [](const Canvas& c) { paintBumper(c, false); });
    t.add("bumper_lit", kSmallSprite, kSmallSprite, 0, [](const Canvas& c) { paintBumper(c, true); });
    t.add("breakable", kSmallSprite, kSmallSprite, 0, [](const Canvas& c) { paintBreakable(c, 0); });
    for (int k = 1; k <= 3; ++k)
        t.add("breakable_crack" + std::to_string(k), kSmallSprite, kSmallSprite, 0,
              [k](const Canvas& c) { paintBreakable(c, k); });
    t.add("portal_blue", kSmallSprite, kSmallSprite, 0, [](const Canvas& c) { paintPortal(c, kPortalBlue); });
    t.add("mover", 512, 128, 0, paintMover);
    t.add("mover_v", 128, 512, 0, paintMoverUpright);
    t.add("spinner", 512, 64, 0, paintSpinner);
    // Eight throws, every eighth of a turn from east, counter-clockwise.
    constexpr const char* kCompass[] = {"e", "ne", "n", "nw", "w", "sw", "s", "se"};
    for (int k = 0; k < 8; ++k)
        t.add(std::string("launchpad_") + kCompass[k], kSmallSprite, kSmallSprite, 0,
              [k](const Canvas& c) { paintLaunchPad(c, k * 3.14159265358979323846 / 4); });
    t.add("portal_orange", kSmallSprite, kSmallSprite, 0, [](const Canvas& c) { paintPortal(c, kPortalOrange); });
}

void addProgressMarks(Table& t) {
    t.add("tile_star_lit", kParticleSize * 2, kParticleSize * 2, 0, [](const Canvas& c) { paintTileStar(c, true); });
    t.add("tile_star_empty", kParticleSize * 2, kParticleSize * 2, 0, [](const Canvas& c) { paintTileStar(c, false); });
    t.add("tile_finished", kParticleSize * 2, kParticleSize * 2, 0, paintFinishedBadge);
    for (int filled = 0; filled <= kGoalRingSegments; ++filled)
        t.add("goal_ring" + std::to_string(filled), kSmallSprite, kSmallSprite, 0,
              [filled](const Canvas& c) { paintGoalRing(c, filled); });
    t.add("goal_none", kSmallSprite, kSmallSprite, 0, paintNotGoalRing);
    t.add("pop_plus1", kSmallSprite, kSmallSprite / 2, 0, paintHitPop);
    t.add("rating_lit", kSmallSprite, kSmallSprite, 0, [](const Canvas& c) { paintRatingMark(c, true); });
    t.add("rating_dim", kSmallSprite, kSmallSprite, 0, [](const Canvas& c) { paintRatingMark(c, false); });
    // The focus ring: a bright band edged dark, seen on light and dark art alike.
    t.add("focus_bright", kFocusBand, kFocusBand, 0, [](const Canvas& c) { paintFlat(c, hex(0xFFD23C)); });
    t.add("focus_dark", kFocusBand, kFocusBand, 0, [](const Canvas& c) { paintFlat(c, hex(0x1A1F3A)); });
    t.add("hint_dot", kParticleSize, kParticleSize, 0, paintHintDot);
    t.add("hint_target", kParticleSize * 2, kParticleSize * 2, 0, paintHintTarget);
    t.add("world_flag", kParticleSize * 2, kParticleSize * 2, 0, [](const Canvas& c) { paintWorldFlag(c, false); });
    t.add("world_flag_done", kParticleSize * 2, kParticleSize * 2, 0, [](const Canvas& c) { paintWorldFlag(c, true); });
}

void addLevelGui(Table& t) {
    t.add("hud_score", 512, 360, kHudScoreAspect, [](const Canvas& c) { paintHudScore(c); });
    t.add("hud_shots", 512, 360, kHudShotsAspect, [](const Canvas& c) { paintHudShots(c); });
    t.add("hud_score_large", 512, 360, kHudScoreAspect, [](const Canvas& c) { paintHudScore(c, false); });
    t.add("hud_shots_large", 512, 360, kHudShotsAspect, [](const Canvas& c) { paintHudShots(c, false); });
    t.add("panel_win", kScreenW, kScreenH, 0, paintWinPanel);
    t.add("panel_ending", 1420, 648, 0, paintEndingCard);  // shown 0.74 W by 0.6 H
    t.add("panel_star_backdrop", 640, 320, kStarBackdropAspect, paintStarBackdrop);
    t.add("panel_score_backdrop", 640, 360, kScoreBackdropAspect, paintScoreBackdrop);
    t.add("star_won", kSmallSprite, kSmallSprite, 0, paintStarWon);
    t.add("star_empty", kSmallSprite, kSmallSprite, 0, paintStarEmpty);
    t.add("panel_lose", kScreenW, kScreenH, 0, paintLosePanel);
    t.add("panel_exit", kScreenW, kScreenH, 0, paintExitDialog);
    t.add("pause_menu", kScreenW, kScreenH, 0, paintPauseMenu);

    // The game lets the next button run off the right edge of a 16:9 screen by a quarter of
    // its width: the pill keeps to the visible three quarters.
    t.button("btn_next", 512, 256, kNextAspect, within(pillButton(kGreen, "NEXT", iconArrowRight), 0, 0.74));
    t.button("btn_restart", 512, 256, kRestartAspect,
             within(pillButton(kOrange, "RESTART", iconRestart), kRestartLeft, 1));
    ButtonDesign loseMenu = pillButton(kBlue, "MENU", iconHome);
    loseMenu.bodyTop = kLoseMenuTop;
    t.button("btn_mainmenu", 512, 256, kLoseMenuAspect, loseMenu);
    t.button("btn_yes", 512, 256, kDialogAspect, pillButton(kGreen, "YES", iconCheck));
    // The level editor's: its actions carry their words as labels, so one blank face serves all.
    t.button("btn_blank", 512, 256, kDialogAspect, pillButton(kBlue, "", nullptr));
    t.button("btn_editor", 512, 256, kDialogAspect, pillButton(kPurple, "EDITOR", nullptr));
    t.button("btn_no", 512, 256, kDialogAspect, pillButton(kRed, "NO", iconCross));
    t.button("btn_pause", kSmallSprite, kSmallSprite, kPauseIconAspect, roundButton(kBlue, iconPause));
    t.button("btn_resume", 640, 256, kPauseRowAspect, pillButton(kGreen, "RESUME", iconPlay));
    t.button("btn_menu", 640, 256, kPauseRowAspect, within(pillButton(kBlue, "MENU", iconHome), kPauseMenuLeft, 1));
    t.button("btn_store", 640, 256, kPauseRowAspect, within(pillButton(kPurple, "STORE", iconBag), 0, kStoreRight));
    t.button("btn_facebook", 640, 256, kPauseRowAspect, roundButton(kFacebookBlue, iconFacebook));
}

void addMenus(Table& t) {
    t.add("menu_bg", kScreenW, kScreenH, 0, paintMenuBackground);
    t.add("help_window", kScreenW, kScreenH, 0, paintHelpWindow);
    t.add("about_window", kScreenW, kScreenH, 0, paintAboutWindow);
    t.add("store_window", kScreenW, kScreenH, 0, paintStoreWindow);
    t.add("loading", kScreenW, kScreenH, 0, paintLoading);
    t.add("setting_bg", kScreenW, kScreenH, 0, paintSettingsScreen);
    t.add("store_bg", kScreenW, kScreenH, 0, paintStoreScreen);
    for (int p = 1; p <= 9; ++p)
        t.add("selection_page" + std::to_string(p), kScreenW, kScreenH, 0,
              [p](const Canvas& c) { paintSelectionPage(c, p); });

    auto menuPill = [](Color color, std::string label, IconFn icon) {
        ButtonDesign d = pillButton(color, std::move(label), icon);
        d.bodyTop = kMenuPillTop;
        return d;
    };
    t.button("btn_play", 640, 320, kMainMenuAspect, menuPill(kGreen, "PLAY", iconPlay));
    t.button("btn_help", 640, 320, kMainMenuAspect, menuPill(kBlue, "HELP", iconQuestion));
    t.button("btn_setting", 640, 320, kMainMenuAspect, menuPill(kOrange, "SETTINGS", iconGear));
    t.button("btn_about", 640, 320, kMainMenuAspect, menuPill(kTeal, "ABOUT", iconInfo));
    t.button("btn_shop", 640, 320, kMainMenuAspect, menuPill(kPurple, "STORE", iconBag));
    t.button("btn_fb", 512, 256, kFbAspect, roundButton(kFacebookBlue, iconFacebook, 0.55));
    t.button("btn_back", 640, 320, kMainMenuAspect, pillButton(kTeal, "BACK", iconArrowLeft));
    // The page arrows also run off the screen's edges; keep each arrow in the visible part.
    t.button("btn_arrow_next", 512, 288, kNextAspect, arrowButton(iconArrowRight, kNextArrowLeft, 0.8));
    t.button("btn_arrow_prev", 512, 288, kNextAspect, arrowButton(iconArrowLeft, 0.2, kPrevArrowRight));
    t.looks("btn_locked", kLockedW, kLockedH, kLockedAspect, paintLockedMark);
    // The settings switches are shown a third of the screen wide and a seventh high.
    constexpr double kSwitchAspect = (16.0 / 3) / (9.0 / 7);
    struct SwitchArt {
        const char* name;
        const char* label;
        IconFn icon;
    };
    for (const SwitchArt& s : {SwitchArt{"btn_fullscreen", "FULLSCREEN", iconScreen},
                               SwitchArt{"btn_sound", "SOUND", iconSpeaker}, SwitchArt{"btn_music", "MUSIC", iconNotes}})
        for (bool on : {true, false})
            t.looks(std::string(s.name) + (on ? "_on" : "_off"), 768, 256, kSwitchAspect,
                    [s, on](const Canvas& c, Look l) { paintSwitch(c, s.label, s.icon, on, l); });

    // The two look-and-feel switches beside them are shown 1/4.2 of the screen wide.
    constexpr double kSideSwitchAspect = (16.0 / 4.2) / (9.0 / 7);
    for (const SwitchArt& s : {SwitchArt{"btn_motion", "LESS MOTION", nullptr}, SwitchArt{"btn_bigtext", "LARGE TEXT", nullptr}})
        for (bool on : {true, false})
            t.looks(std::string(s.name) + (on ? "_on" : "_off"), 640, 216, kSideSwitchAspect,
                    [s, on](const Canvas& c, Look l) { paintSwitch(c, s.label, s.icon, on, l); });

    constexpr int kLevelsPerPage = 12;
    for (int level = 1; level <= 100; ++level) {
        char name[32];
        std::snprintf(name, sizeof name, "btn_level%03d", level);
        ButtonDesign s;
        s.shape = ButtonShape::Tile;
        s.color = pageColor((level - 1) / kLevelsPerPage + 1);
        s.label = std::to_string(level);
        s.numeral = true;
        s.labelSize = 0.56;
        t.button(name, kLevelButtonSize, kLevelButtonSize, kLevelButtonAspect,
                 within(s, level <= kLastSmallTileLevel ? kSmallTileLeft : kLargeTileLeft, kTileRight));
    }
}

}  // namespace

std::vector<Asset> catalogue() {
    Table t;
    addFaces(t);
    addProps(t);
    addLevelGui(t);
    addProgressMarks(t);
    addMenus(t);
    return std::move(t.assets);
}

}  // namespace artgen
