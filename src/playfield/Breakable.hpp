#pragma once
// Breakable block: a static block that counts the times a "Player" or "Balls" body starts to
// touch it, shows a cracked sprite a stage further on each, and on the last of its `hits`
// breaks: it leaves the scene with `boom` copied in where it stood.
//
// Scene needs: a static body and a sprite on the same object.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/api/Behaviour.hpp"
#include "playfield/Prop.hpp"

namespace smile {

class Breakable : public Behaviour, public Prop {
public:
    static constexpr std::int32_t kDefaultHits = 3;
    static constexpr std::int32_t kMostHits = 9;
    static constexpr int kCrackStages = 3;

    std::int32_t hits = kDefaultHits;  ///< touches it takes to break, 1..kMostHits
    Template boom;                     ///< effect copied in where it broke; none when empty
    /// Cracked looks, a stage further as the hits add up.
    Sprite crack1{"", "breakable_crack1"}, crack2{"", "breakable_crack2"}, crack3{"", "breakable_crack3"};

    const char* className() const override { return "Breakable"; }
    void bindFields(FieldBinder& b) override;
    std::optional<FieldProblem> checkFields() const override;

    std::optional<std::string> sceneProblem(const Object& o) const override;

    void start() override;
    void onContact(Object& other) override;

    /// The crack stage (1..kCrackStages) shown after `taken` of `hits` hits, taken < hits: the
    /// stages spread evenly, so the last hit before the break always shows the deepest crack.
    static int crackStage(std::int32_t taken, std::int32_t hits);

    std::int32_t taken() const { return taken_; }

private:
    std::int32_t taken_ = 0;
};

}  // namespace smile
