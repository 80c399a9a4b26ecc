#pragma once
// Face ball that only the player ball's contacts advance: a "Balls"-tagged body merely bursts
// the effect again once the face is at its last stage. Nothing sets changeSprites::all, so the
// happy face shows only if a scene or a later rule sets it.

#include <string_view>

#include "platform/Registry.hpp"
#include "playfield/FaceBall.hpp"

namespace smile {

class changeSprites : public FaceBall {
public:
    static inline thread_local bool all = false;

    static void registerVariables(VarRegistry& v);
    static void resetVariables();

    const char* className() const override { return "changeSprites"; }

protected:
    void countHit(std::string_view tag) override;
    bool& classAll() const override { return all; }
};

}  // namespace smile
