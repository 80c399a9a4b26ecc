#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "playfield/DragBall.hpp"
#include "game/SharedState.hpp"

namespace smile {
namespace {

// The header is the one list of the class-wide variables; the table must name every one of them.
TEST(SharedState, TheTableNamesEveryDeclaredVariableOnce) {
    std::ifstream in(std::string(SMILE_FIXTURES_DIR) + "/../../src/game/SharedState.hpp");
    ASSERT_TRUE(in) << "cannot read SharedState.hpp";
    const std::string group = "struct ", variable = "static inline thread_local ";
    std::set<std::string> declared;
    std::string owner;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(group, 0) == 0) owner = line.substr(group.size(), line.find(' ', group.size()) - group.size());
        const auto at = line.find(variable), eq = line.find(" = ");
        if (at == std::string::npos || eq == std::string::npos) continue;
        const auto name = line.rfind(' ', eq - 1) + 1;
        declared.insert(owner + "." + line.substr(name, eq - name));
    }
    VarRegistry vars;
    registerClassVariables(vars);
    std::set<std::string> named;
    for (const auto& e : vars.entries()) EXPECT_TRUE(named.insert(e.name).second) << e.name << " twice";
    EXPECT_EQ(named, declared);
}

TEST(SharedState, ResetRestoresTheProgramStartValues) {
    // Values left by earlier tests in this thread must not become the baseline.
    resetClassVariables();
    VarRegistry vars;
    registerClassVariables(vars);
    std::vector<VarValue> start;
    for (const auto& e : vars.entries()) start.push_back(e.get());

    DragBall::chance = 7;
    DragBall::end = DragBall::kEndOutOfShots;
    shared::gameMnanger::ScoreString.reset();
    shared::levelSelection::levelLoadNumber = 40;
    resetClassVariables();
    std::vector<VarValue> after;
    for (const auto& e : vars.entries()) after.push_back(e.get());
    EXPECT_EQ(after, start);
    // Comparing two resets cannot show a wrong start value, so this one is checked against its
    // constant.
    EXPECT_EQ(shared::gameMnanger::ScoreString, std::optional<std::string>(kTotalScoreKey));
}

// The start values are written twice, in the declarations and in the reset table: a thread that
// never touched them holds the declarations' values, which a reset must give back.
TEST(SharedState, ResetGivesWhatAFreshThreadStartsWith) {
    VarRegistry vars;
    registerClassVariables(vars);
    auto values = [&vars] {
        std::vector<VarValue> v;
        for (const auto& e : vars.entries()) v.push_back(e.get());
        return v;
    };
    std::vector<VarValue> fresh;
    std::thread([&] { fresh = values(); }).join();

    shared::DragBall::chance = 3;
    shared::pauseButton::isPause = true;
    shared::gameMnanger::ScoreString = "elsewhere";
    resetClassVariables();
    EXPECT_EQ(values(), fresh);
}

}  // namespace
}  // namespace smile
