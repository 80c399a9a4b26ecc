#pragma once
// Face ball that the level manager tests: contacts with the "Player" and with "Balls"-tagged
// bodies both count as hits. Shows its happy face once ballMove::all is set (the level is won).

#include <string_view>

#include "playfield/FaceBall.hpp"
#include "game/SharedState.hpp"

namespace smile {

class ballMove : public FaceBall, public shared::ballMove {
public:


    const char* className() const override { return "ballMove"; }

protected:
    void countHit(std::string_view tag) override;
    bool& classAll() const override { return all; }
};

}  // namespace smile
