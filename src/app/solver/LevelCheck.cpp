/*
 * Judges measured win shares against the thresholds in LevelCheck and words each breach as one
 * line of text. The entry point hands one list to the check functions in turn and each appends to
 * it, so lines come out grouped by check, not by level. Single levels are judged on their own
 * figures, worlds and stretches on a shared mean that skips missing ones. A check without its
 * figure or mean stays silent, so an empty result can also mean that little was measured.
 */
#include "app/solver/LevelCheck.hpp"

#include <cstdio>
#include <utility>

#include "game/Worlds.hpp"

namespace smile {

namespace {

constexpr int kLateFirstLevel = 21;
constexpr int kLastLevel = 100;

using Figure = std::optional<double> LevelFigures::*;

// Rounds to a whole per cent for display only; the checks compare the unrounded shares.
std::string percent(double share) {
    char text[16];
    std::snprintf(text, sizeof text, "%.0f%%", 100 * share);
    return text;
}

/// Two shares side by side, with a decimal when whole per cents would read the same.
std::pair<std::string, std::string> apart(double a, double b) {
    // Shares of 0.408 and 0.412 both read 41%, so they come back as 40.8% and 41.2%.
    if (percent(a) != percent(b)) return {percent(a), percent(b)};
    char x[16], y[16];
    std::snprintf(x, sizeof x, "%.1f%%", 100 * a);
    std::snprintf(y, sizeof y, "%.1f%%", 100 * b);
    return {x, y};
}

/// The mean of a figure over levels first..last, when at least `least` of them have it.
std::optional<double> meanOver(const std::vector<LevelFigures>& levels, Figure f, int first, int last, int least = 1) {
    double sum = 0;
    int count = 0;
    // Both ends of the range count. A level without the figure is left out of the sum and the
    // count alike: 0.5, missing and 0.7 average 0.6, not 0.4.
    for (const LevelFigures& l : levels)
        if (l.level >= first && l.level <= last && l.*f) {
            sum += *(l.*f);
            ++count;
        }
    // The test for zero keeps the division valid even if a caller passes a `least` of 0.
    if (count == 0 || count < least) return std::nullopt;
    return sum / count;
}

std::string stretch(int first, int last) { return "levels " + std::to_string(first) + "-" + std::to_string(last); }

std::string worldName(std::size_t w) { return "world " + std::to_string(w + 1) + " (" + kWorlds[w].name + ")"; }

// The three tests are independent, so one level can add up to three lines. The comparisons are
// strict: a share exactly on its threshold passes.
void checkLevels(const std::vector<LevelFigures>& levels, std::vector<std::string>& out) {
    for (const LevelFigures& l : levels) {
        const std::string name = "level " + std::to_string(l.level) + ": ";
        if (l.solution && *l.solution < LevelCheck::kSolutionLevelLeast)
            out.push_back(name + "the intended solution wins " + percent(*l.solution) + " of its replays at 8 px (at least " +
                          percent(LevelCheck::kSolutionLevelLeast) + ")");
        if (l.random && l.level > kWorlds.front().lastLevel && *l.random > LevelCheck::kRandomMost)
            out.push_back(name + "the random shooter wins " + percent(*l.random) + " (at most " +
                          percent(LevelCheck::kRandomMost) + " after the first world)");
        if (l.steady && *l.steady < LevelCheck::kLevelLeast)
            out.push_back(name + "the careful aimer at 2 px wins " + percent(*l.steady) + " (at least " +
                          percent(LevelCheck::kLevelLeast) + " on every level)");
    }
}

void checkWorlds(const std::vector<LevelFigures>& levels, std::vector<std::string>& out) {
    for (std::size_t w = 0; w < kWorlds.size(); ++w) {
        const World& world = kWorlds[w];
        // A world can fail here though its levels pass one by one: 0.90 and 0.45 are both above
        // the level floor of 0.40, but their mean of 0.675 is under 0.70.
        const auto solution = meanOver(levels, &LevelFigures::solution, world.firstLevel, world.lastLevel);
        if (solution && *solution < LevelCheck::kSolutionWorldLeast)
            out.push_back(worldName(w) + ": the intended solutions win " + percent(*solution) +
                          " of their replays at 8 px (at least " + percent(LevelCheck::kSolutionWorldLeast) + ")");
        const auto steady = meanOver(levels, &LevelFigures::steady, world.firstLevel, world.lastLevel);
        const auto shaky = meanOver(levels, &LevelFigures::shaky, world.firstLevel, world.lastLevel);
        // Equal means pass. The gap can be smaller than a whole per cent, which is why the text
        // goes through apart.
        if (steady && shaky && *steady < *shaky) {
            const auto [a, b] = apart(*steady, *shaky);
            out.push_back(worldName(w) + ": the careful aimer wins " + a + " at 2 px but " + b +
                          " at 12 px (a steadier hand must not win less)");
        }
    }
}

void checkSteadierOverAll(const std::vector<LevelFigures>& levels, std::vector<std::string>& out) {
    const auto steady = meanOver(levels, &LevelFigures::steady, 1, kLastLevel);
    const auto shaky = meanOver(levels, &LevelFigures::shaky, 1, kLastLevel);
    if (steady && shaky && *steady < *shaky) {
        const auto [a, b] = apart(*steady, *shaky);
        out.push_back("all levels: the careful aimer wins " + a + " at 2 px but " + b +
                      " at 12 px (a steadier hand must not win less)");
    }
}

void checkSteadierLate(const std::vector<LevelFigures>& levels, std::vector<std::string>& out) {
    const auto lateSteady = meanOver(levels, &LevelFigures::steady, kLateFirstLevel, kLastLevel);
    const auto lateShaky = meanOver(levels, &LevelFigures::shaky, kLateFirstLevel, kLastLevel);
    // Stricter than the checks above, which only ask that the steady hand is not behind: 0.38
    // against 0.30 leads but fails, as 0.40 is needed. Adding 0.5 before the cast rounds the
    // printed points to the nearest whole number instead of cutting them down.
    if (lateSteady && lateShaky && *lateSteady < *lateShaky + LevelCheck::kClearlyMore)
        out.push_back(stretch(kLateFirstLevel, kLastLevel) + ": the careful aimer wins " + percent(*lateSteady) +
                      " at 2 px and " + percent(*lateShaky) + " at 12 px (at least " +
                      std::to_string(static_cast<int>(100 * LevelCheck::kClearlyMore + 0.5)) + " points more)");
}

void checkCurve(const std::vector<LevelFigures>& levels, std::vector<std::string>& out) {
    struct Band {
        int first, last;
        double least, most;
    };
    // A `most` of 1 means no upper bound, since a share cannot exceed 1; the message below also
    // uses it to choose between "at least" and a range.
    const Band bands[] = {{1, 5, LevelCheck::kFirstFiveLeast, 1},
                          {6, 10, LevelCheck::kNextFiveLeast, 1},
                          {91, 100, LevelCheck::kLastTenLeast, LevelCheck::kLastTenMost}};
    for (const Band& b : bands) {
        const auto mean = meanOver(levels, &LevelFigures::steady, b.first, b.last);
        // Both bounds are inclusive: for the last band a mean of 0.25 passes and 0.27 is reported.
        if (!mean || (*mean >= b.least && *mean <= b.most)) continue;
        out.push_back(stretch(b.first, b.last) + ": the careful aimer at 2 px wins " + percent(*mean) + " (" +
                      (b.most < 1 ? percent(b.least) + "-" + percent(b.most) : "at least " + percent(b.least)) + ")");
    }
    // Between the bands the curve falls gently: every world against the world before (a breather
    // inside a world is fine). A world's mean counts only over most of its levels: a sample of a
    // few is its teaching level and finale as much as its run.
    std::optional<double> before;
    for (std::size_t w = 0; w < kWorlds.size(); ++w) {
        const auto mean = meanOver(levels, &LevelFigures::steady, kWorlds[w].firstLevel, kWorlds[w].lastLevel,
                                   LevelCheck::kLeastLevelsForStep);
        if (mean && before) {
            // With 0.50 before, a mean of 0.62 is over the 0.60 allowed and 0.28 is under the 0.30
            // allowed; anything from 0.30 to 0.60 passes.
            if (*mean > *before + LevelCheck::kMostRise)
                out.push_back(worldName(w) + ": the careful aimer at 2 px wins " + percent(*mean) + ", more than " +
                              percent(*before + LevelCheck::kMostRise) + " (the world before won " + percent(*before) + ")");
            if (*mean < *before - LevelCheck::kMostDrop)
                out.push_back(worldName(w) + ": the careful aimer at 2 px wins " + percent(*mean) + ", a cliff from " +
                              percent(*before) + " the world before (at most " +
                              std::to_string(static_cast<int>(100 * LevelCheck::kMostDrop + 0.5)) + " points down)");
        }
        // A world with too few measured levels leaves the earlier mean in place, so the next
        // judged world is compared with the last one that had a mean. A world that failed still
        // becomes the new reference, so one cliff is not reported again for the worlds after it.
        if (mean) before = mean;
    }
}

}  // namespace

std::vector<std::string> LevelCheck::failures(const std::vector<LevelFigures>& levels, Scope scope) {
    std::vector<std::string> out;
    checkLevels(levels, out);
    if (scope == Scope::Levels) checkWorlds(levels, out);
    checkSteadierOverAll(levels, out);
    if (scope == Scope::Levels) {
        checkSteadierLate(levels, out);
        checkCurve(levels, out);
    }
    return out;
}

}  // namespace smile
