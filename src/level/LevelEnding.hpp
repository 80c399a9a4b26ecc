#pragma once
// The last level's ending: a card of its own over the centre of the win panel, shown on the
// panel of the level's first win only, with closing lines that are true of this player: it
// says every level is won only when the best table holds a win of every other level. The
// panel's next button, in the top right corner, stays clear of it and leads on as always.

#include <map>
#include <string>

#include "platform/api/Assets.hpp"
#include "platform/api/BestStore.hpp"

namespace smile {

class Gui;

class LevelEnding {
public:
    enum class Kind { None, LastLevelWon, AllLevelsWon };

    /// Settled on the win panel's first pass: level K has just been won, and had been before or
    /// not; `recorded` holds the levels won so far, as the best table has them before this win.
    void decide(int level, bool wonBefore, const std::map<int, LevelBest>& recorded);
    bool isOpen() const { return kind_ != Kind::None; }
    Kind kind() const { return kind_; }
    /// What the closing line says is won, in the language spoken; empty while closed. The
    /// thanks follow it on a line of their own.
    std::string line() const;
    /// `font` gives the line's typeface; its place, size and colour are the card's.
    void draw(Gui& gui, const Texture& card, const LabelStyle& font) const;

private:
    Kind kind_ = Kind::None;
};

}  // namespace smile
