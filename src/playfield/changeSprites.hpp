#pragma once
// Face ball that only the player ball's contacts advance: a "Balls"-tagged body merely bursts
// the effect again once the face is at its last stage. Shows its happy face once
// changeSprites::all is set; the play field itself never sets it.

#include <string_view>

#include "playfield/FaceBall.hpp"
#include "game/SharedState.hpp"

namespace smile {

class changeSprites : public FaceBall, public shared::changeSprites {
public:


    const char* className() const override { return "changeSprites"; }

protected:
    void countHit(std::string_view tag) override;
    bool& classAll() const override { return all; }
};

}  // namespace smile
