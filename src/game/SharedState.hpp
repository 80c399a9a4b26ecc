#pragma once
// The class-wide variables through which the game's classes talk, in one place in the play
// field's layer. Each game class derives from its group, so the game spells them as it always
// has (`DragBall::chance`, `gameMnanger::levelnum`), and a class reaches another's variable (the
// player ball clears `gameMnanger::gameLooses`) without including a folder above its own. One
// table in SharedState.cpp names them for the state dump ("Class.field") and restores their
// program-start values.
//
// They are static inline thread_local: one game per thread, and the solver runs several.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/api/Registry.hpp"

namespace smile {

/// Tag of the player ball: the face balls, stars and the exit dialog find it by it.
inline constexpr const char* kPlayerTag = "Player";
/// Tag of the face balls.
inline constexpr const char* kBallsTag = "Balls";
/// Store key of the highest level won.
inline constexpr const char* kSavedLevelKey = "SavedLevel";
/// Store key of the total score: the program-start value of gameMnanger::ScoreString.
inline constexpr const char* kTotalScoreKey = "TotalScore";
/// The hit at which a face ball smiles (its last stage).
inline constexpr std::int32_t kLastTouch = 4;

namespace shared {

struct DragBall {
    static inline thread_local std::int32_t chance = 0;  ///< shots left; never below 0
    /// 0: no "Fire1" press since creation; 1: pressed; 2: out of shots for 5 s.
    static inline thread_local std::int32_t end = 0;
    static inline thread_local bool display = false;  ///< aiming: the line follows the pointer
    static inline thread_local bool drag = false;     ///< a release is waiting to fire
    static inline thread_local bool noDrag = false;   ///< a GUI click cancels aiming
    static inline thread_local bool toHappy = false;  ///< the level is won
    static inline thread_local std::int32_t count = 0;        ///< 1: two-shot refund requested
    static inline thread_local std::int32_t countshot = 0;    ///< two-shot refunds granted
    static inline thread_local std::int32_t count01 = 0;      ///< 1: one-shot refund requested
    static inline thread_local std::int32_t countshot01 = 0;  ///< one-shot refunds granted
    // Declared and cleared, never read.
    static inline thread_local bool gameoverimage = false;
    static inline thread_local bool chanceIncrease = false;
    static inline thread_local bool chanceIncrease01 = false;
    /// Values of `end`.
    static constexpr std::int32_t kEndNotPressed = 0, kEndPressed = 1, kEndOutOfShots = 2;
};

struct ballMove {
    static inline thread_local bool all = false;  ///< the level is won
};

struct changeSprites {
    static inline thread_local bool all = false;
};

struct box_Move {
    static inline thread_local bool move = false;  ///< the sliding blocks move
};

struct Destroyer {
    static inline thread_local std::int32_t star = 0;  ///< stars collected in the current level
};

struct gameMnanger {
    static inline thread_local std::int32_t levelnum = 0;  ///< current level, 1..100
    static inline thread_local bool gameOver = false;      ///< every tested face ball smiles
    static inline thread_local bool counter = false;       ///< the win's score is not banked yet
    static inline thread_local bool gameEnd = false;       ///< the win panel is shown
    static inline thread_local bool gameLooses = false;    ///< the lose panel is shown
    static inline thread_local bool displayScore = false;  ///< the HUD is shown
    static inline thread_local std::int32_t scores = 0;    ///< this level's score: stars x 100
    static inline thread_local std::int32_t savedScore = 0;  ///< total score, as stored
    static inline thread_local std::optional<std::string> ScoreString = std::string(kTotalScoreKey);
    static inline thread_local std::int32_t complete = 0;  ///< level just won, 0 before the panel
    static inline thread_local bool levelRestart = false;  ///< the lose panel's restart was clicked
    // Declared and cleared, never read.
    static inline thread_local bool isGameLoose = false;
    static inline thread_local bool levelCompleted = false;
    static inline thread_local std::int32_t gameScore = 0;
    static inline thread_local std::int32_t counting = 0;
};

struct pauseButton {
    static inline thread_local bool isPause = false;        ///< the menu is open
    static inline thread_local bool pausingGame = false;    ///< the pause icon is offered
    static inline thread_local bool levelsRestart = false;  ///< restart clicked, being requested
};

struct levelSelection {
    // gameMnanger reads savedLevel and writes levelLoadNumber; loadingScene reads
    // levelLoadNumber. levelRestart is only ever cleared.
    static inline thread_local std::int32_t savedLevel = 0;
    static inline thread_local std::int32_t levelLoadNumber = 0;
    static inline thread_local std::int32_t levelRestart = 0;
};

}  // namespace shared

/// Every class-wide variable as "Class.field", in the table's order, for the state dump.
void registerClassVariables(VarRegistry& vars);
/// Restores every class-wide variable to its program-start value.
void resetClassVariables();

}  // namespace smile
