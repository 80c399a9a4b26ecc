#pragma once
// What the two face-ball classes (ballMove, changeSprites) share: fields, creation, the
// every-frame happy face, and the four face stages. A derived class decides only which contacts
// count as a hit (countHit), and owns its class-wide `all` variable.
//
// Scene needs: a body and a sprite on the same object.

#include <cstdint>
#include <string_view>

#include "platform/api/Behaviour.hpp"
#include "platform/api/Components.hpp"

namespace smile {

class FaceBall : public Behaviour {
public:
    // --- designer-set fields ---
    Sprite present;  ///< before the first counted hit
    Sprite vAngry;   ///< stage 1
    Sprite angry;    ///< stage 2
    Sprite cry;      ///< stage 3
    Sprite smile;    ///< stage 4, the goal
    Sprite happy;    ///< once the class's `all` is set
    Template particleEffects;  ///< copied in at the ball on each counted hit
    std::int32_t touches = 0;  ///< counted hits, held at 4; not reset at creation

    // --- runtime state ---
    SpriteRenderer* spriteRenderer = nullptr;
    std::int32_t count = 0;  ///< published stage: 0 before any, then 4, 3, 2, 1
    bool mat = false, mat01 = false, mat02 = false, mat03 = false;  ///< stages reached

    void bindFields(FieldBinder& b) override;

    void start() override;
    /// The contact steps: count the hit (per class), raise the flag for `touches`, apply flags.
    void onContact(Object& other) override;
    void update() override;

protected:
    /// Step 1 of a contact with an object tagged `tag`: the one rule that differs per class.
    virtual void countHit(std::string_view tag) = 0;
    /// The class-wide `all` variable of the derived class.
    virtual bool& classAll() const = 0;

    /// touches + 1, held at 4.
    void addTouch();
    /// Copies particleEffects in at the ball's position.
    void burst();
};

}  // namespace smile
