#pragma once
// After two lost tries of a level in a row, its intended next shot: a faint dotted aim line from
// the player ball, while it rests, to the point the shipped solution aims at next (the shot
// that follows the shots fired so far in this try). The solution's aims hold only for its own
// layout: once a shot of the try is released off the shown ring, the try gets no more hints
// (a restart brings them back). A release that moves nothing (a tap on the ball, a button) is no
// shot here. A win ends the row; so does a loss on another level. The count lives in class-wide
// variables, so it outlasts the level's restarts.
//
// It draws pictures only and changes nothing the rules read but ShotHint.shown, which tells
// the level manager that this try's win was helped (at most two marks).

#include <optional>

#include "level/LevelSolutions.hpp"
#include "platform/api/Assets.hpp"
#include "platform/api/Behaviour.hpp"
#include "game/SharedState.hpp"

namespace smile {

class DragBall;

class ShotHint : public Behaviour, public shared::ShotHint {
public:
    static constexpr int kLossesBeforeHint = 2;

    const char* className() const override { return "ShotHint"; }
    void bindFields(FieldBinder& b) override;

    void start() override;
    void update() override;
    void onGui(Gui& gui) override;

    /// The lost tries in a row now reach the hint for level K.
    static bool offeredFor(int level);
    /// The solution's shot that follows `shotsTaken` shots of level K, if it has one.
    static std::optional<SolutionShot> nextShot(int level, int shotsTaken);

    Texture hintDot;     ///< one dot of the ghost line
    Texture hintTarget;  ///< where the pointer goes, at the line's end

private:
    /// Counts a shot the ball was fired with since the last pass, and whether it kept to the
    /// solution.
    void noteShot(const DragBall& ball, float screenHeight);
    /// Where the solution's shot puts the pointer on this screen.
    Vec2 aimOnScreen(const SolutionShot& shot) const;

    std::optional<int> level_;
    std::optional<int> seenChance_;  ///< the shots left on the last pass
    int firedShots_ = 0;             ///< shots of this try that moved the ball
    bool onSolution_ = true;         ///< each of them was released on the solution's aim
    bool lossSeen_ = false;  ///< this try's loss is counted
    bool winSeen_ = false;
};

}  // namespace smile
