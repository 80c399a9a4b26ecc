#include "app/solver/SolverSearch.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "app/solver/SolverCandidates.hpp"
#include "app/solver/SolverGame.hpp"
#include "level/LevelValidator.hpp"
#include "platform/engine/Scene.hpp"
#include "playfield/DragBall.hpp"

namespace smile {

namespace {

// Ranking weights: hits first; a face brought to its smile, and gates opened, as part-hits.
constexpr int kPerHit = 10;
constexpr int kPerSmile = 5;
constexpr int kGatesOpened = 25;
constexpr float kSameSpot = 0.25f;  // two children whose balls lie this close are one
constexpr int kShortlistPerBeam = 3;  // children judged on every copy, per place in the beam
constexpr int kWideShortlistPerBeam = 12;  // children judged on the first few copies, per place in the beam
constexpr int kFirstCopies = 4;  // every win and the wide shortlist are first judged on this many copies
constexpr int kWinnerShortlist = 16;   // the wins judged on all the copies
constexpr int kFinalists = 4;          // the wins judged on the fresh copies as well
constexpr int kSettleFrames = 20;      // waited past the slowest copy's rest before the next shot
constexpr std::size_t kAimsPerTask = 32;
// A win that does not hold on enough copies is bettered by one more shot or not at all: the
// deeper steps cost the most and hardly ever pay.
constexpr int kDepthsPastFirstWin = 1;

struct Node {
    std::vector<Shot> shots;
    ShotOutcome last;  ///< how the game stood after the last shot, as aimed
};

/// One aim from one node, and how it played on each copy run so far.
struct Child {
    int node = 0;
    AimPixel aim;
    std::vector<ShotOutcome> copies;  ///< by copy number; invalid ones not run (yet)

    const ShotOutcome& nominal() const { return copies.front(); }
};

int score(const ShotOutcome& o, bool hasGates) {
    return o.progress * kPerHit + o.smiling * kPerSmile + (hasGates && o.opened ? kGatesOpened : 0);
}

/// Where everything lies, coarsely: children that agree here are not worth keeping twice.
std::vector<int> spotKey(const ShotOutcome& o) {
    auto cell = [](float v) { return static_cast<int>(std::lround(v / kSameSpot)); };
    std::vector<int> key{o.progress, o.opened, cell(o.view.player.x), cell(o.view.player.y)};
    for (const BallView& b : o.view.balls) {
        key.push_back(cell(b.position.x));
        key.push_back(cell(b.position.y));
        key.push_back(b.touches);
    }
    return key;
}

int wins(const Child& c) {
    return static_cast<int>(std::count_if(c.copies.begin(), c.copies.end(), [](const ShotOutcome& o) { return o.valid && o.won; }));
}

/// The mean over the copies run; a copy that never came to rest counts nothing.
double meanScore(const Child& c, bool hasGates) {
    int sum = 0, n = 0;
    for (const ShotOutcome& o : c.copies) {
        if (!o.valid) continue;
        ++n;
        if (o.rested) sum += score(o, hasGates);
    }
    return n ? static_cast<double>(sum) / n : 0.0;
}

/// Frames the sequence waits after this shot: past every copy's rest, or every copy's win panel.
int waitAfter(const Child& c, bool won) {
    int most = 0;
    for (const ShotOutcome& o : c.copies)
        if (o.valid && (!won || o.won)) most = std::max(most, o.frames);
    return won ? most : most + kSettleFrames;
}

}  // namespace

SolverSearch::SolverSearch(std::string level, SolverPool& pool, SearchOptions options)
    : level_(std::move(level)), pool_(pool), options_(std::move(options)) {}

SearchResult SolverSearch::run() {
    SearchResult moderate = runWith(Pulls::Moderate);
    if (options_.cancelled && options_.cancelled()) moderate.error = "cancelled";
    if (!moderate.error.empty() || moderate.robust || options_.pulls == Pulls::Moderate) return moderate;
    SearchResult full = runWith(Pulls::Full);
    full.simulations += moderate.simulations;
    // A blast only where it holds clearly better than the readable shot.
    if (moderate.solved && (!full.solved || moderate.copiesWon >= full.copiesWon)) {
        moderate.simulations = full.simulations;
        return moderate;
    }
    return full;
}

SearchResult SolverSearch::runWith(Pulls pulls) {
    SearchResult result;
    auto say = [&](const std::string& line) {
        if (options_.progress) options_.progress(level_ + ": " + line);
    };
    const int copies = std::max(1, options_.copies);
    const int allCopies = copies > 1 ? copies + options_.checkCopies : 1;
    const int enough = static_cast<int>(std::ceil(kRobustShare * allCopies));
    const ShotTrials trials(level_, options_.seed, options_.snapshots, options_.snapshotFromShots);

    Node root;
    bool hasGates = false;
    {
        SolverGame game;
        if (Status s = game.start(level_); !s) {
            result.error = s.error().message;
            return result;
        }
        if (Status s = LevelValidator::check(*game.engine().scene(), level_.ends_with(".json") ? level_ : "scenes/" + level_ + ".json"); !s) {
            result.error = s.error().message;
            return result;
        }
        result.budget = shared::DragBall::chance;
        result.tested = game.testedBalls();
        game.frames(SolverScript::kLeadFrames);
        root.last.view = game.view();
        root.last.valid = root.last.rested = true;
        hasGates = root.last.view.gatesShut;
    }
    const int maxShots = std::min(options_.maxShots, result.budget);
    const int goal = result.tested * kLastTouch;

    std::vector<Node> beam{root};
    std::vector<Child> children;
    std::atomic<long long> played{0};  // tasks played, which a cancel cuts short
    // Plays the children named in `picked` on copies [first, last) of their sequences, on the
    // pool: one task per node, copy and handful of aims, so a snapshot serves a whole handful.
    auto judge = [&](const std::vector<std::size_t>& picked, int first, int last) {
        std::map<std::pair<int, int>, std::vector<std::size_t>> groups;  // (node, copy) -> children
        for (int copy = first; copy < std::min(last, allCopies); ++copy)
            for (std::size_t c : picked) groups[{children[c].node, copy}].push_back(c);
        std::vector<std::function<void()>> tasks;
        for (const auto& [key, members] : groups)
            for (std::size_t from = 0; from < members.size(); from += kAimsPerTask) {
                const std::vector<std::size_t> part(members.begin() + static_cast<std::ptrdiff_t>(from),
                                                    members.begin() + static_cast<std::ptrdiff_t>(std::min(members.size(), from + kAimsPerTask)));
                const int node = key.first, copy = key.second;
                tasks.push_back([&, part, node, copy] {
                    // A cancel ends the step at once: what is left of its batch is never played.
                    if (options_.cancelled && options_.cancelled()) return;
                    ++played;
                    std::vector<AimPixel> aims;
                    for (std::size_t c : part) aims.push_back(children[c].aim);
                    std::vector<ShotOutcome> got = trials.play(beam[static_cast<std::size_t>(node)].shots, copy, aims);
                    for (std::size_t i = 0; i < part.size(); ++i) children[part[i]].copies[static_cast<std::size_t>(copy)] = std::move(got[i]);
                });
                result.simulations += static_cast<long long>(part.size());
            }
        pool_.runAll(std::move(tasks));
    };

    // The best win so far, when none held on enough copies.
    std::optional<std::pair<std::vector<Shot>, int>> fallback;
    std::optional<int> firstWin;
    for (int depth = 1; depth <= maxShots; ++depth) {
        if (options_.cancelled && options_.cancelled()) {
            result.error = "cancelled";
            result.tasksPlayed = played.load();
            return result;
        }
        children.clear();
        for (std::size_t n = 0; n < beam.size(); ++n)
            for (AimPixel aim : SolverCandidates::from(beam[n].last.view, pulls))
                children.push_back({static_cast<int>(n), aim, std::vector<ShotOutcome>(static_cast<std::size_t>(allCopies))});
        std::vector<std::size_t> all(children.size());
        for (std::size_t c = 0; c < all.size(); ++c) all[c] = c;
        judge(all, 0, 1);
        const std::size_t tried = children.size();

        // Wins as aimed, and the most promising of the rest, each distinct.
        std::vector<std::size_t> won, rest;
        for (std::size_t c : all) {
            const ShotOutcome& o = children[c].nominal();
            if (!o.valid) continue;
            if (o.won)
                won.push_back(c);
            else if (o.rested)
                rest.push_back(c);
        }
        std::stable_sort(rest.begin(), rest.end(), [&](std::size_t a, std::size_t b) {
            const ShotOutcome& x = children[a].nominal();
            const ShotOutcome& y = children[b].nominal();
            const int sx = score(x, hasGates), sy = score(y, hasGates);
            if (sx != sy) return sx > sy;
            return x.frames < y.frames;
        });
        std::vector<std::size_t> shortlist;
        std::set<std::vector<int>> seen;
        for (std::size_t c : rest) {
            if (static_cast<int>(shortlist.size()) >= options_.beamWidth * kWideShortlistPerBeam) break;
            if (seen.insert(spotKey(children[c].nominal())).second) shortlist.push_back(c);
        }

        // The best as aimed are often lucky: every win and a wide shortlist on a few copies first,
        // then those that held best on all of them.
        judge(won, 1, kFirstCopies);
        judge(shortlist, 1, kFirstCopies);
        std::stable_sort(shortlist.begin(), shortlist.end(), [&](std::size_t a, std::size_t b) {
            return meanScore(children[a], hasGates) > meanScore(children[b], hasGates);
        });
        if (shortlist.size() > static_cast<std::size_t>(options_.beamWidth * kShortlistPerBeam))
            shortlist.resize(static_cast<std::size_t>(options_.beamWidth * kShortlistPerBeam));
        judge(shortlist, kFirstCopies, copies);
        auto better = [&](std::size_t a, std::size_t b) {
            const Child& x = children[a];
            const Child& y = children[b];
            return std::make_tuple(wins(x), x.nominal().stars, -x.nominal().frames) >
                   std::make_tuple(wins(y), y.nominal().stars, -y.nominal().frames);
        };
        std::stable_sort(won.begin(), won.end(), better);
        if (won.size() > static_cast<std::size_t>(kWinnerShortlist)) won.resize(kWinnerShortlist);
        judge(won, kFirstCopies, copies);
        // The few that held best, on fresh copies too: the best of many on the same copies is
        // luckier there than it will be in a person's hands.
        std::stable_sort(won.begin(), won.end(), better);
        if (won.size() > static_cast<std::size_t>(kFinalists)) won.resize(kFinalists);
        judge(won, copies, allCopies);
        std::stable_sort(won.begin(), won.end(), better);

        if (!won.empty()) {
            if (!firstWin) firstWin = depth;
            const Child& best = children[won.front()];
            const int held = wins(best);
            if (!fallback || held > fallback->second) {
                std::vector<Shot> shots = beam[static_cast<std::size_t>(best.node)].shots;
                shots.push_back({best.aim.x, best.aim.y, waitAfter(best, true)});
                fallback = {std::move(shots), held};
            }
            if (held >= enough) {
                say("step " + std::to_string(depth) + ": solved, " + std::to_string(held) + "/" + std::to_string(allCopies) +
                    " copies won, " + std::to_string(tried) + " tried");
                break;
            }
        }

        // Search on from the best few, by their mean over the copies.
        std::stable_sort(shortlist.begin(), shortlist.end(), [&](std::size_t a, std::size_t b) {
            return meanScore(children[a], hasGates) > meanScore(children[b], hasGates);
        });
        std::vector<Node> next;
        for (std::size_t c : shortlist) {
            if (static_cast<int>(next.size()) >= options_.beamWidth) break;
            Node child{beam[static_cast<std::size_t>(children[c].node)].shots, children[c].nominal()};
            child.shots.push_back({children[c].aim.x, children[c].aim.y, waitAfter(children[c], false)});
            next.push_back(std::move(child));
        }
        say("step " + std::to_string(depth) + ": best " + std::to_string(next.empty() ? 0 : next.front().last.progress) + "/" +
            std::to_string(goal) + " hits, " + std::to_string(tried) + " tried" +
            (fallback ? ", best win held on " + std::to_string(fallback->second) + "/" + std::to_string(allCopies) : ""));
        if (next.empty() || (firstWin && depth >= *firstWin + kDepthsPastFirstWin)) break;
        beam = std::move(next);
        result.bestProgress = std::max(result.bestProgress, beam.front().last.progress);
    }
    result.tasksPlayed = played.load();
    // A step cut short judged its wins on copies never played: no solution from it.
    if (options_.cancelled && options_.cancelled()) {
        result.error = "cancelled";
        return result;
    }
    if (fallback) {
        result.solved = true;
        result.script.shots = fallback->first;
        result.copiesWon = fallback->second;
        result.copies = allCopies;
        result.robust = fallback->second >= enough;
        result.bestProgress = goal;
    }
    return result;
}

}  // namespace smile
