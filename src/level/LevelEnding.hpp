#pragma once
// The last level's ending: a card of its own over the centre of the win panel, shown on the
// panel of the level's first win only. The panel's next button, in the top right corner, stays
// clear of it and leads on as always.

#include "platform/api/Assets.hpp"

namespace smile {

class Gui;

class LevelEnding {
public:
    /// Settled on the win panel's first pass: level K has just been won, and had been before
    /// or not.
    void decide(int level, bool wonBefore);
    bool isOpen() const { return open_; }
    void draw(Gui& gui, const Texture& card) const;

private:
    bool open_ = false;
};

}  // namespace smile
