#pragma once
// The level manager, one per level scene. Every frame it works out the level number from the
// scene name, raises the stored progress once the level is won, opens the exit dialog while
// escape is held, tests the level's face balls and starts the win or lose sequence. Every GUI
// pass it draws the HUD, the win panel, the lose panel and the exit dialog, in that order; the
// win panel also shows the win's marks (level/LevelRating.hpp) and, on the last level's first
// win, its ending (level/LevelEnding.hpp).
//
// Scene needs: `balls` listing at least the face balls the level's ball group tests (an entry
// that is missing or carries no ballMove counts as not cleared), an object tagged "Player" for
// the exit dialog's "no", and every texture and style below.
//
// Store keys: "SavedLevel" (highest level won, only raised) and gameMnanger::ScoreString (total
// score). Every win raises the level's best stars and marks in the best table
// (game/LevelStars.hpp).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/Behaviour.hpp"
#include "platform/api/FieldBinder.hpp"
#include "platform/api/Math.hpp"
#include "game/SharedState.hpp"
#include "level/LevelEnding.hpp"
#include "level/LevelRating.hpp"

namespace smile {

class Body;
class ballMove;

/// A player's saved level played from My levels: its saved name and par (its proven
/// solution's shots), which its win is rated by and its best kept under, apart from the game's
/// levels. Set by whoever loads it; the next player's level started takes it.
struct OwnLevel {
    std::string name;
    int par = 0;
};

class gameMnanger : public Behaviour, public shared::gameMnanger {
public:


    // --- designer-set fields ---
    ObjectList balls;  ///< face balls; the first 3, 4 or 5 are tested, by ball group
    Texture gameWin, displayStar, displayScores, stars, unStars;  ///< win panel
    Texture gameLoose;                                            ///< lose panel
    Texture exit;                                                 ///< exit dialog
    Texture score, shots;                                         ///< HUD icons
    /// Optional: the HUD icons without their captions, shown under large text (drawn as
    /// "score" and "shots").
    Texture scoreLarge, shotsLarge;
    LabelStyle font, font01;  ///< the two layers of every number
    ButtonStyle next, restart, mainMenu, yes, no;
    /// Drawn with each face ball (optional): a tested one carries the ring of its hits so far,
    /// ring (none) .. ring04 (all four); one the level does not test carries notTested.
    static constexpr int kRingStages = 5;
    static inline thread_local std::optional<OwnLevel> ownLevel;
    std::array<Sprite, kRingStages> ring;
    Sprite notTested;
    /// The win's marks, lit and not, with the line saying what earned them; the last level's
    /// ending card (all optional).
    Texture ratingLit, ratingDim, ending;
    LabelStyle ratingFont;

    // --- runtime state ---
    bool exitGame = false;  ///< the exit dialog is open

    const char* className() const override { return "gameMnanger"; }
    void bindFields(FieldBinder& b) override;

    void start() override;
    void update() override;
    void onGui(Gui& gui) override;
    /// Ad events, answered by the shared listener.
    bool receive(std::string_view operation, const std::optional<std::string>& arg) override;

private:
    Texture scoreLargeShown_, shotsLargeShown_;  ///< the large-text icons under the plain ones' names
    // Delayed tasks; each waits seconds of game time (standing still at time scale 0).
    void change(float sec);   ///< faces turn happy, then change1
    void change1(float sec);  ///< the win panel shows
    void GameLose(float sec); ///< the lose panel shows
    void waiting(float time); ///< the player ball's body is dynamic again

    /// Raises "SavedLevel" to `complete` once the level is won.
    void storeProgress();
    bool testedBallsCleared(std::size_t tested);
    void markGoals(std::size_t tested);
    void showGoals();
    Body* playerBody();
    /// The win's shots, when it is found.
    void noteWinShots();
    /// The win's marks and whether the ending shows, on the panel's first pass.
    void settleMastery();
    /// A number's text, made again only when the number changes.
    class NumberText {
    public:
        const std::string& of(std::int32_t value);

    private:
        std::optional<std::int32_t> value_;
        std::string text_;
    };
    void drawNumber(Gui& gui, NumberText& text, std::int32_t value, Rect layer1, Rect layer2);

    void winPanel(Gui& gui);
    void hud(Gui& gui);
    void losePanel(Gui& gui);
    void exitDialog(Gui& gui);

    /// Game time of the last change / GameLose start: while time stands still every frame would
    /// start one more identical task due at the same moment, so one per moment is kept.
    std::optional<double> lastChangeStart_, lastLoseStart_;
    /// The player ball's velocity when "no" held it still.
    Vec2 heldVelocity_{};
    std::int32_t starPickups_ = 0;  ///< star pickups the scene held at creation
    /// A listed face ball, its ballMove found once: an object keeps its behaviours for life, so
    /// only whether it is still in the scene is asked each frame.
    struct ListedBall {
        ObjectId id = kNoObject;
        const ballMove* ball = nullptr;
    };
    std::vector<ListedBall> listed_;  ///< `balls` in list order
    /// A tested face ball, which carries a goal ring; its ring is set again only when it changes.
    struct Goal {
        ObjectId id = kNoObject;
        const ballMove* ball = nullptr;
        int ringShown = -1;
    };
    std::vector<Goal> goals_;
    NumberText totalText_, scoreText_, shotsText_;
    std::optional<int> level_;               ///< this scene's level number, if it is a level
    std::optional<std::size_t> tested_;      ///< balls its ball group tests, if it has one
    bool playerLevel_ = false;               ///< a player's own level (kPlayerLevelScene)
    std::optional<OwnLevel> own_;            ///< the saved one it is, when played from My levels
    /// Where the win panel's next and the exit dialog's yes lead: the selection, or for a
    /// player's own level back to its editor.
    const char* leaveTo() const;
    WinRating rating_;
    LevelEnding ending_;
};

}  // namespace smile
