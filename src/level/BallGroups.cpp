/*
 * Works out at compile time which ball group each level belongs to, then answers lookups from that
 * table. buildTable() marks the runs of the three groups into one array of groups and one of claim
 * counts, and the static_assert stops the build if a suffix is missing or listed twice. ofLevel()
 * reads the finished table, and testedBalls() turns a group into a number of entries.
 */
#include "level/BallGroups.hpp"

#include <array>
#include <initializer_list>

#include "game/SceneCatalogue.hpp"

namespace smile {

namespace {

constexpr int kLevels = kLastLevel - kFirstLevel + 1;

/// Scene suffixes NN ("level" + NN) of each group, as the level designs list them.
struct SuffixRun {
    int first, last;
};
using Runs = std::initializer_list<SuffixRun>;

// Runs include both ends and hold suffixes, one below the level number: {5, 7} covers levels 6 to
// 8.
constexpr Runs kFourBallSuffixes{{5, 7},   {10, 11}, {15, 16}, {20, 20}, {26, 27}, {30, 31},
                                 {33, 34}, {37, 39}, {41, 47}, {49, 49}, {77, 83}};
constexpr Runs kFiveBallSuffixes{{8, 9},   {12, 14}, {17, 19}, {21, 23}, {29, 29}, {32, 32},
                                 {35, 36}, {40, 40}, {48, 48}, {50, 75}, {84, 99}};
constexpr Runs kThreeBallSuffixes{{0, 4}, {24, 25}, {28, 28}, {76, 76}};

struct GroupTable {
    // Starts as FourBall throughout, so only `claims` can reveal a suffix that no run lists.
    std::array<BallGroup, kLevels> bySuffix{};
    std::array<int, kLevels> claims{};  ///< how many groups list the suffix; 1 everywhere
};

constexpr void mark(GroupTable& t, Runs runs, BallGroup g) {
    for (SuffixRun r : runs)
        for (int nn = r.first; nn <= r.last; ++nn) {
            t.bySuffix[nn] = g;
            ++t.claims[nn];
        }
}

constexpr GroupTable buildTable() {
    GroupTable t;
    mark(t, kFourBallSuffixes, BallGroup::FourBall);
    mark(t, kFiveBallSuffixes, BallGroup::FiveBall);
    mark(t, kThreeBallSuffixes, BallGroup::ThreeBall);
    return t;
}

constexpr GroupTable kTable = buildTable();

constexpr bool everySuffixClaimedOnce() {
    for (int c : kTable.claims)
        if (c != 1) return false;
    return true;
}
static_assert(everySuffixClaimedOnce(), "the ball groups must be disjoint and cover all levels");

constexpr std::size_t kFourBallTested = 4;
constexpr std::size_t kFiveBallTested = 5;
constexpr std::size_t kThreeBallTested = 3;

}  // namespace

std::optional<BallGroup> BallGroups::ofLevel(int levelNumber) {
    if (levelNumber < kFirstLevel || levelNumber > kLastLevel) return std::nullopt;
    // Level 51 reads index 50, which the run {50, 75} marked FiveBall.
    return kTable.bySuffix[levelNumber - kFirstLevel];
}

std::size_t BallGroups::testedBalls(BallGroup group) {
    switch (group) {
        case BallGroup::FourBall: return kFourBallTested;
        case BallGroup::FiveBall: return kFiveBallTested;
        case BallGroup::ThreeBall: return kThreeBallTested;
    }
    // A new group needs a case above: with 0 tested entries the level manager finds every ball
    // cleared.
    return 0;
}

}  // namespace smile
