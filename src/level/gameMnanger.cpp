#include "level/gameMnanger.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "ads/AdListener.hpp"
#include "game/SceneCatalogue.hpp"
#include "level/BallGroups.hpp"
#include "game/LevelStars.hpp"
#include "level/LevelValidator.hpp"
#include "platform/api/Gui.hpp"
#include "platform/api/Object.hpp"
#include "platform/api/SceneContext.hpp"
#include "platform/api/Sound.hpp"
#include "playfield/Destroyer.hpp"
#include "playfield/DragBall.hpp"
#include "playfield/ballMove.hpp"
#include "playfield/changeSprites.hpp"

namespace smile {

namespace {

constexpr float kChangeSeconds = 4.0f;    // win found -> faces turn happy
constexpr float kChange1Seconds = 2.5f;   // faces happy -> win panel
constexpr float kGameLoseSeconds = 2.0f;  // loss found -> lose panel
constexpr float kWaitingSeconds = 0.1f;   // "no" -> the player ball moves again
constexpr std::int32_t kPointsPerStar = 100;
constexpr std::int32_t kClearedStage = 1;  // ballMove::count at its last stage (smile)
constexpr std::int32_t kRefundRequested = 1;  // DragBall::count01
constexpr std::int32_t kNoGrants = 0;         // DragBall::countshot01
constexpr int kMostStarsShown = 3;
constexpr float kGoalRingScale = 1.5f;  // a goal ring's size, of its face ball's
constexpr const char* kEscapeKey = "escape";
constexpr const char* kWinSound = "win";
constexpr const char* kLoseSound = "lose";
constexpr const char* kPauseSound = "pause";
constexpr const char* kResumeSound = "resume";

// The panels' rectangles, written as the layouts read: an integer divisor is an integer
// division, a divisor or factor with a point is single precision, and an integer quotient
// becomes a float only where it meets a float term (`whole` marks all-integer results).
using RectOf = Rect (*)(int W, int H);
constexpr float whole(int v) { return static_cast<float>(v); }

constexpr RectOf kFullScreen = [](int W, int H) { return Rect{0, 0, whole(W), whole(H)}; };

struct WinPanelLayout {
    RectOf starBackdrop, scoreBackdrop, total, total01, next;
    RectOf slot[kMostStarsShown];
    RectOf star[kMostStarsShown];
};
constexpr WinPanelLayout kTableW{
    .starBackdrop = [](int W, int H) { return Rect{W / 2 - H / 1.1f, H / 2 - H / 1.97f, W / 4.2f, H / 5.5f}; },
    .scoreBackdrop = [](int W, int H) { return Rect{whole(W / 2 - H / 6), H / 2 - H * 0.5f, W / 3.4f, H / 6.0f}; },
    .total = [](int W, int H) { return Rect{H / 11.0f + W / 2, H / 2 - H / 2.2f, W / 3.4f, H / 3.0f}; },
    .total01 = [](int W, int H) { return Rect{H / 11.5f + W / 2, H / 2 - H / 2.2f, W / 3.4f, H / 3.0f}; },
    .next = [](int W, int H) { return Rect{H / 1.8f + W / 2, H / 2 - H * 0.5f, W * 0.25f, H * 0.25f}; },
    .slot = {[](int W, int H) { return Rect{W / 2 - H / 1.15f, H / 2 - H / 2.051f, W / 14.0f, H / 7.3f}; },
             [](int W, int H) { return Rect{W / 2 - H / 1.361f, H / 2 - H / 2.051f, W / 14.0f, H / 7.3f}; },
             [](int W, int H) { return Rect{W / 2 - H / 1.665f, H / 2 - H / 2.051f, W / 14.0f, H / 7.3f}; }},
    .star = {[](int W, int H) { return Rect{W / 2 - H / 1.13f, H / 2 - H / 2.02f, W / 11.5f, H / 6.6f}; },
             [](int W, int H) { return Rect{W / 2 - H / 1.33f, H / 2 - H / 2.02f, W / 11.5f, H / 6.6f}; },
             [](int W, int H) { return Rect{W / 2 - H / 1.62f, H / 2 - H / 2.02f, W / 11.5f, H / 6.6f}; }},
};

struct HudLayout {
    RectOf scoreIcon, score, score01, shotsIcon, shots, shots01;
};
constexpr HudLayout kTableH{
    .scoreIcon = [](int W, int H) { return Rect{W / 2 - W / 2.1f, H / 2 - H / 2.05f, W / 5.0f, H / 7.0f}; },
    .score = [](int W, int H) { return Rect{W / 2 - W / 2.65f, H / 2 - H / 2.2f, whole(W / 5), whole(H / 8)}; },
    .score01 = [](int W, int H) { return Rect{W / 2 - W / 2.68f, H / 2 - H / 2.2f, whole(W / 5), whole(H / 8)}; },
    .shotsIcon = [](int W, int H) { return Rect{W / 3.08f + W / 2, H / 2 - H / 2.02f, W / 6.85f, H / 7.0f}; },
    .shots = [](int W, int H) { return Rect{W / 2.45f + W / 2, H / 2 - H / 2.18f, whole(W / 5), whole(H / 8)}; },
    .shots01 = [](int W, int H) { return Rect{W / 2.47f + W / 2, H / 2 - H / 2.18f, whole(W / 5), whole(H / 8)}; },
};

struct LosePanelLayout {
    RectOf restart, mainMenu;
};
constexpr LosePanelLayout kLosePanel{
    .restart = [](int W, int H) { return Rect{W / 4.9f + W / 2, H / 7.25f + H / 2, W / 3.3f, H / 4.5f}; },
    .mainMenu = [](int W, int H) { return Rect{W / 4.3f + W / 2, H / 2.88f + H / 2, W / 3.7f, H / 6.0f}; },
};

struct ExitDialogLayout {
    RectOf yes, no;
};
constexpr ExitDialogLayout kExitDialog{
    .yes = [](int W, int H) { return Rect{W / 2 - W * 0.25f, H / 12.0f + H / 2, W / 4.4f, H / 5.5f}; },
    .no = [](int W, int H) { return Rect{whole(W / 30 + W / 2), H / 12.0f + H / 2, W / 4.4f, H / 5.5f}; },
};

/// The total only ever grows; held at the largest integer rather than wrapping negative.
std::int32_t addScore(std::int32_t total, std::int32_t add) {
    constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
    if (add > 0 && total > kMost - add) return kMost;
    return total + add;
}

}  // namespace

void gameMnanger::bindFields(FieldBinder& b) {
    b.field("balls", balls);
    b.field("gameWin", gameWin);
    b.field("displayStar", displayStar);
    b.field("displayScores", displayScores);
    b.field("stars", stars);
    b.field("unStars", unStars);
    b.field("gameLoose", gameLoose);
    b.field("exit", exit);
    b.field("score", score);
    b.field("shots", shots);
    b.field("scoreLarge", scoreLarge, Need::Optional);
    b.field("shotsLarge", shotsLarge, Need::Optional);
    b.field("font", font);
    b.field("font01", font01);
    b.field("next", next);
    b.field("restart", restart);
    b.field("mainMenu", mainMenu);
    b.field("yes", yes);
    b.field("no", no);
    static const std::array<std::string, kRingStages> kRingNames = {"ring", "ring01", "ring02", "ring03", "ring04"};
    for (int n = 0; n < kRingStages; ++n) b.field(kRingNames[n], ring[n], Need::Optional);
    b.field("notTested", notTested, Need::Optional);
    b.field("exitGame", exitGame, Need::Optional);
    b.field("ratingLit", ratingLit, Need::Optional);
    b.field("ratingDim", ratingDim, Need::Optional);
    b.field("ratingFont", ratingFont, Need::Optional);
    b.field("ending", ending, Need::Optional);
}

// ---- creation -----------------------------------------------------------------------------

void gameMnanger::start() {
    scoreLargeShown_ = {score.field, scoreLarge.asset};
    shotsLargeShown_ = {shots.field, shotsLarge.asset};
    savedScore = ScoreString ? scene().store().get(*ScoreString) : 0;
    scene().sound().music(kLevelMusic);
    scene().setTimeScale(1);
    gameLooses = false;
    gameEnd = false;
    displayScore = true;
    scores = 0;
    complete = 0;
    levelRestart = false;
    exitGame = false;
    counter = true;
    // Stars are per level, and a level without pickups has nothing else to clear them.
    shared::Destroyer::star = 0;
    isGameLoose = levelCompleted = false;
    gameScore = counting = 0;
    starPickups_ = 0;
    for (const auto& o : scene().objects())
        if (o->behaviour<Destroyer>()) ++starPickups_;
    // A scene keeps its name: its level and ball group are worked out once.
    level_ = levelNumberFromScene(scene().name());
    const std::optional<BallGroup> group = level_ ? BallGroups::ofLevel(*level_) : std::nullopt;
    tested_ = group ? std::optional<std::size_t>(BallGroups::testedBalls(*group)) : std::nullopt;
    // A player's own level has no number: every face it lists is a goal, and it keeps no progress.
    playerLevel_ = scene().name() == kPlayerLevelScene;
    if (playerLevel_) tested_ = balls.ids.size();
    own_.reset();
    if (playerLevel_) own_ = ownLevel;
    markGoals(tested_.value_or(0));
    // A level its rules cannot judge (a short `balls` list ...) still plays, but can never be won:
    // say why once, naming the file the way the loader does.
    if (level_ || playerLevel_)
        for (const std::string& problem : LevelValidator::problems(scene(), "scenes/" + scene().name() + ".json"))
            scene().log("level check: " + problem);
}

// ---- every frame --------------------------------------------------------------------------

void gameMnanger::update() {
    if (level_) levelnum = *level_;

    storeProgress();

    // Also over the pause menu: the dialog is drawn above it (see exitDialog).
    if (scene().input().keyDown(kEscapeKey)) {
        if (!exitGame) scene().sound().play(kPauseSound, 1.0f, SoundGroup::Interface);
        scene().setTimeScale(0);
        exitGame = true;
    }

    if (tested_) gameOver = testedBallsCleared(*tested_);
    showGoals();

    if (gameOver && shared::DragBall::end == shared::DragBall::kEndPressed) {
        gameLooses = false;
        if (counter) {
            noteWinShots();
            change(kChangeSeconds);
        }
    }
    if (!gameOver && shared::DragBall::end == shared::DragBall::kEndOutOfShots) {
        gameEnd = false;
        GameLose(kGameLoseSeconds);
    }
}

void gameMnanger::storeProgress() {
    // The comparison is against the value the selection screen last read; the write is a raise,
    // so a level entered without passing that screen (savedLevel still 0), or another game on
    // the same save, can never lower the progress already on the device.
    if (complete >= kFirstLevel && complete <= kLastLevel && shared::levelSelection::savedLevel <= complete - 1)
        scene().store().raise(kSavedLevelKey, complete);
}

bool gameMnanger::testedBallsCleared(std::size_t tested) {
    // In list order, stopping at the first ball not yet smiling; a short list or an entry with no
    // ballMove simply is not cleared.
    for (std::size_t n = 0; n < tested; ++n) {
        const ballMove* ball = n < listed_.size() && scene().find(listed_[n].id) ? listed_[n].ball : nullptr;
        if (!ball || ball->count != kClearedStage) return false;
    }
    return true;
}

void gameMnanger::markGoals(std::size_t tested) {
    listed_.clear();
    for (ObjectId id : balls.ids) {
        Object* o = scene().find(id);
        listed_.push_back({id, o ? o->behaviour<ballMove>() : nullptr});
    }
    goals_.clear();
    for (std::size_t n = 0; n < tested && n < listed_.size(); ++n)
        if (listed_[n].ball) goals_.push_back({listed_[n].id, listed_[n].ball});
    // Every other face ball, listed or not, is one the rules never look at.
    for (const auto& o : scene().objects()) {
        SpriteRenderer* sprite = o->spriteRenderer();
        if (!sprite || !o->behaviour<FaceBall>()) continue;
        const bool goal = std::any_of(goals_.begin(), goals_.end(), [&o](const Goal& g) { return g.id == o->id(); });
        sprite->overlay = goal ? ring[0] : notTested;
        sprite->overlayScale = kGoalRingScale;
    }
}

void gameMnanger::showGoals() {
    for (Goal& g : goals_) {
        Object* o = scene().find(g.id);
        SpriteRenderer* sprite = o ? o->spriteRenderer() : nullptr;
        if (!sprite) continue;
        const int stage = std::clamp(g.ball->touches, 0, kRingStages - 1);
        if (stage == g.ringShown) continue;
        sprite->overlay = ring[stage];
        g.ringShown = stage;
    }
}

// ---- delayed tasks ------------------------------------------------------------------------

void gameMnanger::change(float sec) {
    const double now = scene().gameTime();
    if (lastChangeStart_ == now) return;
    lastChangeStart_ = now;
    scene().startTask(object(), sec, [this] {
        // A task falls due every frame until the panel banks the score; the first one sounds.
        if (!shared::DragBall::toHappy) scene().sound().play(kWinSound);
        shared::ballMove::all = true;
        shared::changeSprites::all = true;  // every face smiles at a win, whichever class it is
        shared::DragBall::toHappy = true;
        change1(kChange1Seconds);
    });
}

void gameMnanger::change1(float sec) {
    scene().startTask(object(), sec, [] {
        gameEnd = true;
        gameLooses = false;
    });
}

void gameMnanger::GameLose(float sec) {
    const double now = scene().gameTime();
    if (lastLoseStart_ == now) return;
    lastLoseStart_ = now;
    scene().startTask(object(), sec, [this] {
        // Many losing moments can fall due together; the panel shows once, and sounds once.
        if (!gameLooses) scene().sound().play(kLoseSound);
        gameLooses = true;
        gameEnd = false;
    });
}

void gameMnanger::waiting(float time) {
    scene().startTask(object(), time, [this] {
        // The first task of a row of "no"s lets go; the ball carries on as it was flying.
        Body* body = playerBody();
        if (!body || !body->isKinematic()) return;
        body->setKinematic(false);
        body->setVelocity(heldVelocity_);
    });
}

Body* gameMnanger::playerBody() {
    Object* player = scene().findWithTag(kPlayerTag);
    return player ? player->body() : nullptr;
}

// ---- GUI pass -----------------------------------------------------------------------------

void gameMnanger::onGui(Gui& gui) {
    if (gameEnd) winPanel(gui);
    if (displayScore) hud(gui);
    if (gameLooses) losePanel(gui);
    if (exitGame) exitDialog(gui);
}

const std::string& gameMnanger::NumberText::of(std::int32_t value) {
    if (value_ != value) {
        value_ = value;
        text_ = std::to_string(value);
    }
    return text_;
}

void gameMnanger::drawNumber(Gui& gui, NumberText& number, std::int32_t value, Rect layer1, Rect layer2) {
    const std::string& text = number.of(value);
    gui.label(font, layer1, text);
    gui.label(font01, layer2, text);
}

void gameMnanger::winPanel(Gui& gui) {
    const int W = gui.width(), H = gui.height();
    if (level_) complete = *level_;
    if (counter) settleMastery();
    // Stored now as well: a tap on "next" in this pass replaces the scene before the next frame.
    storeProgress();
    displayScore = false;
    if (counter) {
        savedScore = addScore(savedScore, scores);
        if (ScoreString) scene().store().set(*ScoreString, savedScore);
        // Best stars, never more than the pickups the level holds, and the best marks.
        if (complete >= kFirstLevel && complete <= kLastLevel)
            scene().best().raiseBest(complete, std::clamp(shared::Destroyer::star, 0, starPickups_), rating_.marks());
        if (own_) scene().best().raiseOwnBest(own_->name, std::clamp(shared::Destroyer::star, 0, starPickups_), rating_.marks());
        counter = false;
    }

    gui.picture(gameWin, kFullScreen(W, H));
    gui.picture(displayStar, kTableW.starBackdrop(W, H));
    gui.picture(displayScores, kTableW.scoreBackdrop(W, H));
    drawNumber(gui, totalText_, savedScore, kTableW.total(W, H), kTableW.total01(W, H));
    if (gui.button(next, kTableW.next(W, H))) scene().loadScene(leaveTo());

    rating_.draw(gui, {ratingLit, ratingDim, ratingFont});
    ending_.draw(gui, ending, ratingFont);

    const std::int32_t starCount = shared::Destroyer::star;
    if (starCount < 1 || starCount > kMostStarsShown) return;
    for (RectOf slot : kTableW.slot) gui.picture(unStars, slot(W, H));
    for (int s = 0; s < starCount; ++s) gui.picture(stars, kTableW.star[s](W, H));
}

void gameMnanger::hud(Gui& gui) {
    const int W = gui.width(), H = gui.height();
    scores = shared::Destroyer::star * kPointsPerStar;
    // Large numbers take the room of the captions under them.
    const bool large = gui.largeTextShown();
    gui.picture(large && !scoreLarge.asset.empty() ? scoreLargeShown_ : score, kTableH.scoreIcon(W, H));
    drawNumber(gui, scoreText_, scores, kTableH.score(W, H), kTableH.score01(W, H));
    gui.picture(large && !shotsLarge.asset.empty() ? shotsLargeShown_ : shots, kTableH.shotsIcon(W, H));
    drawNumber(gui, shotsText_, shared::DragBall::chance, kTableH.shots(W, H), kTableH.shots01(W, H));
}

void gameMnanger::losePanel(Gui& gui) {
    const int W = gui.width(), H = gui.height();
    gui.picture(gameLoose, kFullScreen(W, H));
    // Under the exit dialog the panel's buttons are not offered: restart lies beneath "no".
    if (!exitGame) {
        if (gui.button(restart, kLosePanel.restart(W, H))) levelRestart = true;
        if (gui.button(mainMenu, kLosePanel.mainMenu(W, H))) {
            gameLooses = false;
            gameEnd = false;
            scene().loadScene(playerLevel_ ? kEditorScene : kMainMenuScene);
        }
        // A player's level has no number to reload by: its editor plays it again.
        if (levelRestart && playerLevel_) scene().loadScene(kEditorScene);
    }
    if (levelRestart && levelnum >= kFirstLevel && levelnum <= kLastLevel) {
        shared::levelSelection::levelLoadNumber = levelnum;
        scene().loadScene(kLoadingScene);
    }
}

void gameMnanger::exitDialog(Gui& gui) {
    const int W = gui.width(), H = gui.height();
    shared::pauseButton::pausingGame = false;
    displayScore = false;
    // Above the pause menu, which later calls draw; its buttons are handled before the menu's,
    // so a tap goes to what is seen on top.
    gui.setOnTop(true);
    gui.picture(exit, kFullScreen(W, H));
    // The time scale stays 0 on the way out; the next level's creation sets it back to 1.
    if (gui.button(yes, kExitDialog.yes(W, H))) scene().loadScene(leaveTo());
    if (gui.button(no, kExitDialog.no(W, H), kResumeSound)) {
        // The ball is held still for a moment so the click's own release cannot fling it; a ball
        // in flight keeps its velocity for afterwards.
        if (Body* body = playerBody()) {
            if (!body->isKinematic()) heldVelocity_ = body->velocity();
            body->setKinematic(true);
        }
        exitGame = false;
        shared::DragBall::noDrag = true;
        shared::DragBall::count01 = kRefundRequested;
        shared::DragBall::countshot01 = kNoGrants;
        scene().setTimeScale(1);
        shared::DragBall::display = false;
        waiting(kWaitingSeconds);
        displayScore = true;
        shared::pauseButton::pausingGame = true;
    } else {
        shared::DragBall::noDrag = false;
    }
    gui.setOnTop(false);
}

const char* gameMnanger::leaveTo() const { return playerLevel_ ? kEditorScene : kSelectionScene; }

bool gameMnanger::receive(std::string_view operation, const std::optional<std::string>& arg) {
    return AdListener::receive(scene(), operation, arg);
}

}  // namespace smile
