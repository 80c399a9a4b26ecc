/*
 * Lists the game's shared variables in one table, each with its dump name, a way to reach it and
 * its start value. Two functions walk that table: registerClassVariables gives the registry a
 * reader per row, and resetClassVariables writes the start values back. The variables are
 * thread_local, so both reading and resetting act on the copies of the thread that runs them.
 */
#include "game/SharedState.hpp"

#include <variant>

namespace smile {

namespace {

using Ref = std::variant<bool*, std::int32_t*, std::optional<std::string>*>;

/// One row per class-wide variable: its name in the dump, where this thread keeps it, and its
/// value at program start.
struct Variable {
    const char* name;
    // A function rather than a stored pointer, because a thread_local variable has a different
    // address in each thread; calling it gives the address for the calling thread.
    Ref (*at)();
    // Must hold exactly the type that `at` points to, hence std::int32_t{0} and not a plain 0 in
    // the rows; with another type held, std::get in the reset throws. It repeats the initialiser
    // in SharedState.hpp, so change both together.
    VarValue start;
};

// A variable without a row here is neither dumped nor reset, so a new one in SharedState.hpp needs
// its row too. ScoreString is the one row that starts as text, the key kTotalScoreKey.
const Variable kVariables[] = {
    {"DragBall.chance", [] { return Ref{&shared::DragBall::chance}; }, std::int32_t{0}},
    {"DragBall.end", [] { return Ref{&shared::DragBall::end}; }, std::int32_t{0}},
    {"DragBall.display", [] { return Ref{&shared::DragBall::display}; }, false},
    {"DragBall.drag", [] { return Ref{&shared::DragBall::drag}; }, false},
    {"DragBall.noDrag", [] { return Ref{&shared::DragBall::noDrag}; }, false},
    {"DragBall.toHappy", [] { return Ref{&shared::DragBall::toHappy}; }, false},
    {"DragBall.count", [] { return Ref{&shared::DragBall::count}; }, std::int32_t{0}},
    {"DragBall.countshot", [] { return Ref{&shared::DragBall::countshot}; }, std::int32_t{0}},
    {"DragBall.count01", [] { return Ref{&shared::DragBall::count01}; }, std::int32_t{0}},
    {"DragBall.countshot01", [] { return Ref{&shared::DragBall::countshot01}; }, std::int32_t{0}},
    {"DragBall.gameoverimage", [] { return Ref{&shared::DragBall::gameoverimage}; }, false},
    {"DragBall.chanceIncrease", [] { return Ref{&shared::DragBall::chanceIncrease}; }, false},
    {"DragBall.chanceIncrease01", [] { return Ref{&shared::DragBall::chanceIncrease01}; }, false},
    {"ballMove.all", [] { return Ref{&shared::ballMove::all}; }, false},
    {"changeSprites.all", [] { return Ref{&shared::changeSprites::all}; }, false},
    {"box_Move.move", [] { return Ref{&shared::box_Move::move}; }, false},
    {"Destroyer.star", [] { return Ref{&shared::Destroyer::star}; }, std::int32_t{0}},
    {"gameMnanger.levelnum", [] { return Ref{&shared::gameMnanger::levelnum}; }, std::int32_t{0}},
    {"gameMnanger.gameOver", [] { return Ref{&shared::gameMnanger::gameOver}; }, false},
    {"gameMnanger.counter", [] { return Ref{&shared::gameMnanger::counter}; }, false},
    {"gameMnanger.gameEnd", [] { return Ref{&shared::gameMnanger::gameEnd}; }, false},
    {"gameMnanger.gameLooses", [] { return Ref{&shared::gameMnanger::gameLooses}; }, false},
    {"gameMnanger.displayScore", [] { return Ref{&shared::gameMnanger::displayScore}; }, false},
    {"gameMnanger.scores", [] { return Ref{&shared::gameMnanger::scores}; }, std::int32_t{0}},
    {"gameMnanger.savedScore", [] { return Ref{&shared::gameMnanger::savedScore}; }, std::int32_t{0}},
    {"gameMnanger.ScoreString", [] { return Ref{&shared::gameMnanger::ScoreString}; }, std::optional<std::string>(kTotalScoreKey)},
    {"gameMnanger.complete", [] { return Ref{&shared::gameMnanger::complete}; }, std::int32_t{0}},
    {"gameMnanger.levelRestart", [] { return Ref{&shared::gameMnanger::levelRestart}; }, false},
    {"gameMnanger.isGameLoose", [] { return Ref{&shared::gameMnanger::isGameLoose}; }, false},
    {"gameMnanger.levelCompleted", [] { return Ref{&shared::gameMnanger::levelCompleted}; }, false},
    {"gameMnanger.gameScore", [] { return Ref{&shared::gameMnanger::gameScore}; }, std::int32_t{0}},
    {"gameMnanger.counting", [] { return Ref{&shared::gameMnanger::counting}; }, std::int32_t{0}},
    {"pauseButton.isPause", [] { return Ref{&shared::pauseButton::isPause}; }, false},
    {"pauseButton.pausingGame", [] { return Ref{&shared::pauseButton::pausingGame}; }, false},
    {"pauseButton.levelsRestart", [] { return Ref{&shared::pauseButton::levelsRestart}; }, false},
    {"levelSelection.savedLevel", [] { return Ref{&shared::levelSelection::savedLevel}; }, std::int32_t{0}},
    {"levelSelection.levelLoadNumber", [] { return Ref{&shared::levelSelection::levelLoadNumber}; }, std::int32_t{0}},
    {"levelSelection.levelRestart", [] { return Ref{&shared::levelSelection::levelRestart}; }, std::int32_t{0}},
    {"ShotHint.lostLevel", [] { return Ref{&shared::ShotHint::lostLevel}; }, std::int32_t{0}},
    {"ShotHint.lostInARow", [] { return Ref{&shared::ShotHint::lostInARow}; }, std::int32_t{0}},
    {"ShotHint.shown", [] { return Ref{&shared::ShotHint::shown}; }, false},
};

}  // namespace

void registerClassVariables(VarRegistry& vars) {
    // The reader captures the row's function, not a value or an address, so each call copies out
    // what the variable holds at that moment in the thread making the call.
    for (const Variable& v : kVariables)
        vars.add(v.name, [at = v.at] { return std::visit([](auto* p) { return VarValue{*p}; }, at()); });
}

// The pointer's type picks which alternative to take from `start`: for DragBall.chance, at()
// yields a std::int32_t*, so std::get<std::int32_t> takes the 0 and writes it through the pointer.
// Other threads keep their values, so a thread that runs its own game has to call this itself.
void resetClassVariables() {
    for (const Variable& v : kVariables)
        std::visit([&v](auto* p) { *p = std::get<std::remove_reference_t<decltype(*p)>>(v.start); }, v.at());
}

}  // namespace smile
