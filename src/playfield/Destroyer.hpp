#pragma once
// Star pickup: a "Player" or "Balls" body entering its trigger area counts it into
// Destroyer::star, removes it and copies `boom` in where it was. Collected at most once.
//
// Scene needs: a sensor body (the trigger area) on the same object.

#include <cstdint>

#include "platform/api/Behaviour.hpp"
#include "game/SharedState.hpp"

namespace smile {

class Destroyer : public Behaviour, public shared::Destroyer {
public:


    Template boom;  ///< effect copied in where the star was collected

    const char* className() const override { return "Destroyer"; }
    void bindFields(FieldBinder& b) override;

    /// Every star resets the count, so a level without stars keeps the previous one.
    void start() override;
    void onTrigger(Object& other) override;
};

}  // namespace smile
