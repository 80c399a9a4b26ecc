// All the new props in one busy field: two runs of the same start give the same game to the
// last bit, frame by frame, as the solver's replays and forks rely on.

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../support/Harness.hpp"

namespace smile {
namespace {

using test::Harness;
using test::HarnessOptions;

constexpr float kStep = 0.02f;
constexpr int kFrames = 600;  // twelve seconds

struct Trace {
    std::vector<std::vector<float>> frames;  ///< every object's x, y and angle, every frame
    std::set<std::string> sounds;
};

Trace play() {
    Harness h{HarnessOptions{.dt = kStep}};
    h.loadFixture("playfield/all_props.json");
    const std::map<std::string, Vec2> starts = {
        {"player", {9, 3}}, {"ball1", {-8, 1}}, {"ball2", {-2, -6}}, {"ball3", {4, 8}}};
    for (const auto& [name, v] : starts) h.object(name)->body()->setVelocity(v);
    Trace run;
    for (int f = 0; f < kFrames; ++f) {
        h.frames(1);
        std::vector<float>& frame = run.frames.emplace_back();
        for (const auto& o : h.scene().objects()) {
            if (o->destroyed() || !o->body()) continue;
            frame.push_back(o->position().x);
            frame.push_back(o->position().y);
            frame.push_back(o->body()->angle());
        }
        for (std::string& s : h.engine().sound().takeStarted()) run.sounds.insert(s);
    }
    return run;
}

TEST(PropsReplayTest, TheSameStartPlaysTheSameGameToTheBit) {
    const Trace first = play();
    const Trace second = play();
    ASSERT_EQ(first.frames.size(), second.frames.size());
    for (std::size_t f = 0; f < first.frames.size(); ++f) {
        ASSERT_EQ(first.frames[f].size(), second.frames[f].size()) << "frame " << f;
        ASSERT_EQ(std::memcmp(first.frames[f].data(), second.frames[f].data(), first.frames[f].size() * sizeof(float)), 0)
            << "the runs part at frame " << f;
    }
    // The field was busy: every kind of prop was heard at least once.
    EXPECT_GE(first.sounds.size(), 6u) << [&] {
        std::string heard;
        for (const std::string& s : first.sounds) heard += s + " ";
        return heard;
    }();
}

}  // namespace
}  // namespace smile
