// Breakable blocks: each touch of a ball shows a deeper crack, the last of `hits` breaks it with
// its effect; untagged bodies never crack it; a hit count out of range refuses the scene.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "playfield/Breakable.hpp"
#include "playfield/particleDestroy.hpp"
#include "../support/Harness.hpp"
#include "PropLoad.hpp"

namespace smile {
namespace {

using test::Harness;
using test::HarnessOptions;

constexpr float kStep = 0.02f;

TEST(BreakableRuleTest, CrackStagesSpreadOverTheHits) {
    const struct {
        std::int32_t hits;
        std::vector<int> stages;  ///< after 1, 2, ... hits - 1 hits taken
    } cases[] = {
        {1, {}},
        {2, {2}},
        {3, {1, 2}},
        {4, {1, 2, 3}},
        {6, {1, 1, 2, 2, 3}},
        {9, {1, 1, 1, 2, 2, 2, 3, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("hits " + std::to_string(c.hits));
        std::vector<int> stages;
        for (std::int32_t taken = 1; taken < c.hits; ++taken) stages.push_back(Breakable::crackStage(taken, c.hits));
        EXPECT_EQ(stages, c.stages);
    }
}

TEST(BreakableTest, ABallBouncingOnItCracksItTwiceThenBreaksIt) {
    Harness h{HarnessOptions{.dt = kStep}};
    h.loadFixture("playfield/breakables.json");
    h.object("ball")->body()->setVelocity({6, 0});
    h.object("rock")->body()->setVelocity({0, -4});

    // The ball runs between the wall and the block; record the looks the block shows.
    std::vector<std::string> looks;
    std::vector<std::string> sounds;
    for (int frame = 0; frame < 250 && h.object("block"); ++frame) {
        h.frames(1);
        if (Object* block = h.object("block")) {
            const std::string& shown = block->spriteRenderer()->shown.asset;
            if (looks.empty() || looks.back() != shown) looks.push_back(shown);
        }
        for (std::string& s : h.engine().sound().takeStarted()) sounds.push_back(s);
    }
    EXPECT_EQ(looks, (std::vector<std::string>{"breakable", "breakable_crack1", "breakable_crack2"}));
    EXPECT_EQ(sounds, (std::vector<std::string>{"crack", "crack", "shatter"}));
    EXPECT_EQ(h.object("block"), nullptr);
    ASSERT_EQ(h.all<particleDestroy>().size(), 1u);
    EXPECT_EQ(h.all<particleDestroy>()[0]->object().position(), (Vec3{0, 0, 0}));

    // The breaking hit still bounced the ball; back from the wall, nothing stops it where the
    // block stood.
    h.seconds(2.5);
    EXPECT_GT(h.object("ball")->position().x, 2);
    // The rock leant on its one-hit stone all along without cracking it.
    ASSERT_NE(h.object("stone"), nullptr);
    EXPECT_EQ(h.object("stone")->behaviour<Breakable>()->taken(), 0);
}

TEST(BreakableLoadTest, HitsOutsideOneToNineAreRefused) {
    const std::string body = R"("body": {"type": "static", "shape": "box"}, )";
    const test::BadProp cases[] = {
        {"no hits", R"({"name": "b", )" + body + R"("behaviours": {"Breakable": {"hits": 0}}})",
         "props.json: object 'b': field 'Breakable.hits': must be 1..9, got 0"},
        {"too many", R"({"name": "b", )" + body + R"("behaviours": {"Breakable": {"hits": 10}}})",
         "props.json: object 'b': field 'Breakable.hits': must be 1..9, got 10"},
        {"unknown effect", R"({"name": "b", )" + body + R"("behaviours": {"Breakable": {"boom": "dust"}}})",
         "props.json: object 'b': field 'Breakable.boom': no template named 'dust' in the scene"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(test::loadError(c.objects), c.expected);
    }
}

}  // namespace
}  // namespace smile
