// The fault tests' way of running a program with a deadline: a run killed at its deadline takes
// what it started with it, so nothing left behind holds its output open and the test goes on.

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "FaultSupport.hpp"

namespace smile::fault {
namespace {

// What a wrapper does (xvfb-run starts a server, timeout the game): a program of its own that
// outlives the shell, writing to the same output.
constexpr const char* kLeavesAProgramBehind = "sleep 300 & echo $!; wait";
// The deadline, and a bound far above a kill and far below the program's 300 s.
constexpr auto kDeadline = std::chrono::seconds(1);
constexpr auto kReturnsWithin = std::chrono::seconds(60);

bool running(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string id, name, state;
    // A killed program not yet reaped by its new parent is a zombie ('Z'): it runs no more.
    return stat >> id >> name >> state && state != "Z";
}

/// A killed program closes its output a moment before it is gone: waits for that moment.
bool endsWithin(const std::string& pid, std::chrono::seconds bound) {
    for (const auto until = std::chrono::steady_clock::now() + bound; running(pid);) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(RunProgram, AKillAtTheDeadlineEndsWhatTheProgramStartedToo) {
    RunOptions o;
    o.argv = {"sh", "-c", kLeavesAProgramBehind};
    o.killAfter = kDeadline;
    const auto started = std::chrono::steady_clock::now();
    const GameRun r = runProgram(o);
    EXPECT_LT(std::chrono::steady_clock::now() - started, kReturnsWithin) << "waited for the program left behind";
    EXPECT_TRUE(r.killed);
    const std::string left = r.out.substr(0, r.out.find('\n'));
    ASSERT_FALSE(left.empty()) << shown(r);
    EXPECT_TRUE(endsWithin(left, kReturnsWithin)) << "process " << left << " outlived the kill";
}

}  // namespace
}  // namespace smile::fault
