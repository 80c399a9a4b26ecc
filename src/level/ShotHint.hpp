#pragma once
// After two lost tries of a level in a row, its intended next shot: a faint dotted aim line from
// the player ball, while it rests, to the point the shipped solution aims at next (the shot
// that follows the shots taken so far in this try). A win ends the row; so does a loss on
// another level. The count lives in class-wide variables, so it outlasts the level's restarts.
//
// It draws pictures only and changes nothing the rules read but ShotHint.shown, which tells
// the level manager that this try's win was helped (at most two marks).

#include <optional>

#include "level/LevelSolutions.hpp"
#include "platform/api/Assets.hpp"
#include "platform/api/Behaviour.hpp"
#include "game/SharedState.hpp"

namespace smile {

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
    std::optional<int> level_;
    bool lossSeen_ = false;  ///< this try's loss is counted
    bool winSeen_ = false;
};

}  // namespace smile
