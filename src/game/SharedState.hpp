#pragma once
// The class-wide variables through which the game's classes talk, on the floor below every game
// folder. Each game class derives from its group, so inside its own class a variable is a plain
// member (`chance`), and every other class spells it `shared::DragBall::chance` without
// including the owner's header. One table in SharedState.cpp names them for the state dump
// ("Class.field") and restores their program-start values.
//
// They are static inline thread_local: one game per thread, and the solver runs several.

#include <cstdint>
#include <optional>
#include <string>

#include "game/StoreKeys.hpp"
#include "platform/api/Registry.hpp"

namespace smile {

/// Tag of the player ball: the face balls, stars and the exit dialog find it by it.
inline constexpr const char* kPlayerTag = "Player";
/// Tag of the face balls.
inline constexpr const char* kBallsTag = "Balls";
/// The hit at which a face ball smiles (its last stage).
inline constexpr std::int32_t kLastTouch = 4;

namespace shared {

// Each variable's note says who writes it (w:) and who reads it (r:). "start" is the owner's
// creation hook; a class named without a hook writes or reads it in its frame or GUI hooks.
// Outside its owner a variable is always spelled shared::Class::field.

struct DragBall {
    /// Shots left; never below 0. w: DragBall (start: its budget; a release -1; a refund +2/+1).
    /// r: DragBall; gameMnanger's HUD.
    static inline thread_local std::int32_t chance = 0;
    /// One of kEnd*. w: DragBall (start 0, a press 1, its task `wait` 2). r: gameMnanger (win or
    /// lose); FirstShotHint (hides after the first press).
    static inline thread_local std::int32_t end = 0;
    /// Aiming: the line follows the pointer. w: DragBall; pauseButton (icon, resume);
    /// gameMnanger (the exit dialog's "no"). r: DragBall.
    static inline thread_local bool display = false;
    /// A release is waiting to fire. w, r: DragBall.
    static inline thread_local bool drag = false;
    /// A GUI click cancels aiming. w: DragBall (start); pauseButton (icon, resume); gameMnanger
    /// (exit dialog). r: DragBall.
    static inline thread_local bool noDrag = false;
    /// The level is won. w: DragBall (start); gameMnanger's task `change`. r: DragBall;
    /// gameMnanger (plays the win sound once).
    static inline thread_local bool toHappy = false;
    // The refund handshake: a requester sets count (or count01) to 1 and clears its countshot;
    // DragBall grants the refund while countshot is 0 and counts the grant.
    /// 1: two shots back requested. w: DragBall (start); pauseButton (icon 1, resume 0). r: DragBall.
    static inline thread_local std::int32_t count = 0;
    /// Two-shot refunds granted. w: DragBall (start, a grant +1); pauseButton (resume 0). r: DragBall.
    static inline thread_local std::int32_t countshot = 0;
    /// 1: one shot back requested. w: DragBall (start); gameMnanger (exit dialog's "no"). r: DragBall.
    static inline thread_local std::int32_t count01 = 0;
    /// One-shot refunds granted. w: DragBall (start, a grant +1); gameMnanger ("no" 0). r: DragBall.
    static inline thread_local std::int32_t countshot01 = 0;
    // The unread flags: declared and cleared at start, never read; kept for the state dump.
    static inline thread_local bool gameoverimage = false;
    static inline thread_local bool chanceIncrease = false;
    static inline thread_local bool chanceIncrease01 = false;
    /// Values of `end`.
    static constexpr std::int32_t kEndNotPressed = 0, kEndPressed = 1, kEndOutOfShots = 2;
};

struct ballMove {
    /// The level is won: happy faces. w: ballMove (start); gameMnanger's task `change`. r: ballMove.
    static inline thread_local bool all = false;
};

struct changeSprites {
    /// The same for changeSprites faces. w: changeSprites (start); gameMnanger's task `change`.
    /// r: changeSprites.
    static inline thread_local bool all = false;
};

struct box_Move {
    /// The sliding blocks move. w: box_Move (start); DragBall (entering "block"). r: box_Move.
    static inline thread_local bool move = false;
};

struct Destroyer {
    /// Stars collected in the current level. w: Destroyer (start 0, a pickup +1); gameMnanger
    /// (start 0). r: gameMnanger (HUD, win panel, best stars).
    static inline thread_local std::int32_t star = 0;
};

struct gameMnanger {
    /// Current level, 1..100, from the scene's name. w, r: gameMnanger (lose panel's restart);
    /// pauseButton (restart).
    static inline thread_local std::int32_t levelnum = 0;
    /// Every tested face ball smiles. w, r: gameMnanger.
    static inline thread_local bool gameOver = false;
    /// The win's score is not banked yet. w, r: gameMnanger (start true, win panel false).
    static inline thread_local bool counter = false;
    /// The win panel is shown. w: gameMnanger; DragBall (start). r: gameMnanger.
    static inline thread_local bool gameEnd = false;
    /// The lose panel is shown. w: gameMnanger; DragBall (start). r: gameMnanger; pauseButton
    /// (no pause icon over the lose panel).
    static inline thread_local bool gameLooses = false;
    /// The HUD is shown. w: gameMnanger; pauseButton (icon false, resume true). r: gameMnanger.
    static inline thread_local bool displayScore = false;
    /// This level's score: stars x 100. w, r: gameMnanger.
    static inline thread_local std::int32_t scores = 0;
    /// Total score, as stored. w, r: gameMnanger (start: read; win panel: raised and stored).
    static inline thread_local std::int32_t savedScore = 0;
    /// The total score's store key. No writer. r: gameMnanger.
    static inline thread_local std::optional<std::string> ScoreString = std::string(kTotalScoreKey);
    /// Level just won, 0 before the panel. w: gameMnanger (start 0, win panel). r: gameMnanger
    /// (raises the stored progress and best stars).
    static inline thread_local std::int32_t complete = 0;
    /// The lose panel's restart was clicked. w, r: gameMnanger.
    static inline thread_local bool levelRestart = false;
    // The unread flags: declared and cleared at start, never read; kept for the state dump.
    static inline thread_local bool isGameLoose = false;
    static inline thread_local bool levelCompleted = false;
    static inline thread_local std::int32_t gameScore = 0;
    static inline thread_local std::int32_t counting = 0;
};

struct pauseButton {
    /// The menu is open. w: pauseButton. r: pauseButton; DragBall (hides the line); gameMnanger
    /// (escape does nothing while paused).
    static inline thread_local bool isPause = false;
    /// The pause icon is offered. w: pauseButton (start); gameMnanger (exit dialog false, "no"
    /// true). r: pauseButton.
    static inline thread_local bool pausingGame = false;
    /// Restart clicked, being requested. w, r: pauseButton.
    static inline thread_local bool levelsRestart = false;
};

struct levelSelection {
    /// Stored progress as read by the selection screen. w: levelSelection (start). r:
    /// gameMnanger (before raising the stored progress).
    static inline thread_local std::int32_t savedLevel = 0;
    /// The level the loading screen loads. w: levelSelection (start 0, a level button);
    /// gameMnanger (lose panel's restart); pauseButton (restart). r: loadingScene (start).
    static inline thread_local std::int32_t levelLoadNumber = 0;
    // The unread flag: never written but at program start, never read; kept for the state dump.
    static inline thread_local std::int32_t levelRestart = 0;
};

struct ShotHint {
    // Outlast a level's restarts: the hint is offered after two lost tries in a row.
    /// Level of the latest lost tries. w: ShotHint (a lose panel). r: ShotHint.
    static inline thread_local std::int32_t lostLevel = 0;
    /// Its lost tries since a win or a loss on another level. w: ShotHint (a lose panel +1, a win
    /// panel 0). r: ShotHint.
    static inline thread_local std::int32_t lostInARow = 0;
    /// A hint was drawn in this try. w: ShotHint (start false, drawn true). r: gameMnanger (a
    /// win's marks).
    static inline thread_local bool shown = false;
};

}  // namespace shared

/// Every class-wide variable as "Class.field", in the table's order, for the state dump.
void registerClassVariables(VarRegistry& vars);
/// Restores every class-wide variable to its program-start value.
void resetClassVariables();

}  // namespace smile
