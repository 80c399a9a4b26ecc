#include "app/solver/SolverSearch.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "app/solver/SolverCandidates.hpp"
#include "app/solver/SolverGame.hpp"
#include "level/LevelValidator.hpp"
#include "platform/Scene.hpp"
#include "playfield/Destroyer.hpp"
#include "playfield/DragBall.hpp"

namespace smile {

namespace {

constexpr int kMinWait = 20;           // frames after a shot before the balls count as resting
constexpr float kRestSpeed = 0.15f;    // world units per second
constexpr int kMostFramesToPanel = 900;  // the win panel follows the win by 6.5 s (390 frames)
constexpr int kTailFrames = 30;        // run on after the progress is stored
constexpr int kLastTouch = 4;
// Ranking weights: hits first; a face brought to its smile, and gates opened, as part-hits.
constexpr int kPerHit = 10;
constexpr int kPerSmile = 5;
constexpr int kGatesOpened = 25;
constexpr float kSameSpot = 0.25f;     // two children whose balls lie this close are one

struct Outcome {
    bool valid = false;
    Shot shot;
    int candidate = 0;  ///< place in the candidate list, for a stable order
    int progress = 0, smiling = 0, stars = 0;
    bool won = false, opened = false;
    GameView view;
};

struct Node {
    std::vector<Shot> shots;
    Outcome last;  ///< how the game stood after the last shot
};

int smilingTested(const GameView& v) {
    int n = 0;
    for (const BallView& b : v.balls) n += b.tested && b.touches >= kLastTouch;
    return n;
}

/// Plays the level from its creation: the earlier shots as recorded, then one more at `aim`,
/// then frames until the balls rest or the shot's window ends; on a win, on until the win
/// panel has stored the progress.
Outcome simulate(const std::string& level, const std::vector<Shot>& earlier, AimPixel aim) {
    SolverGame game;
    Outcome o;
    if (!game.start(level)) return o;
    game.frames(SolverScript::kLeadFrames);
    for (const Shot& s : earlier) {
        game.shoot(s.x, s.y);
        game.frames(s.waitFrames);
    }
    game.shoot(aim.x, aim.y);
    int n = 0;
    while (n < SolverSearch::kShotWindow) {
        game.frames(1);
        ++n;
        if (game.winStarted()) {
            o.won = true;
            break;
        }
        if (n >= kMinWait && game.fastestSpeed() < kRestSpeed) break;
    }
    if (o.won) {
        for (int extra = 0; !game.progressStored() && extra < kMostFramesToPanel; ++extra, ++n) game.frames(1);
        o.won = game.progressStored();
        game.frames(kTailFrames);
        n += kTailFrames;
    }
    o.shot = {aim.x, aim.y, n};
    o.progress = game.testedProgress();
    o.opened = game.gatesOpened();
    o.stars = Destroyer::star;
    o.view = game.view();
    o.smiling = smilingTested(o.view);
    o.valid = true;
    return o;
}

int score(const Outcome& o, bool hasGates) {
    return o.progress * kPerHit + o.smiling * kPerSmile + (hasGates && o.opened ? kGatesOpened : 0);
}

/// Where everything lies, coarsely: children that agree here are not worth keeping twice.
std::vector<int> spotKey(const Outcome& o) {
    auto cell = [](float v) { return static_cast<int>(std::lround(v / kSameSpot)); };
    std::vector<int> key{o.progress, o.opened, cell(o.view.player.x), cell(o.view.player.y)};
    for (const BallView& b : o.view.balls) {
        key.push_back(cell(b.position.x));
        key.push_back(cell(b.position.y));
        key.push_back(b.touches);
    }
    return key;
}

}  // namespace

SolverSearch::SolverSearch(std::string level, SolverPool& pool, SearchOptions options)
    : level_(std::move(level)), pool_(pool), options_(std::move(options)) {}

SearchResult SolverSearch::run() {
    SearchResult result;
    auto say = [&](const std::string& line) {
        if (options_.progress) options_.progress(level_ + ": " + line);
    };

    Node root;
    bool hasGates = false;
    {
        SolverGame game;
        if (Status s = game.start(level_); !s) {
            result.error = s.error().message;
            return result;
        }
        if (Status s = LevelValidator::check(*game.engine().scene(), "scenes/" + level_ + ".json"); !s) {
            result.error = s.error().message;
            return result;
        }
        result.budget = DragBall::chance;
        result.tested = game.testedBalls();
        game.frames(SolverScript::kLeadFrames);
        root.last.view = game.view();
        root.last.valid = true;
        hasGates = root.last.view.gatesShut;
    }
    const int maxShots = std::min(options_.maxShots, result.budget);
    const int goal = result.tested * kLastTouch;

    std::vector<Node> beam{root};
    for (int depth = 1; depth <= maxShots; ++depth) {
        // Every child of every node in the beam, simulated on the pool.
        struct Job {
            const Node* parent;
            AimPixel aim;
            int index;
        };
        std::vector<Job> jobs;
        for (const Node& n : beam) {
            const std::vector<AimPixel> aims = SolverCandidates::from(n.last.view);
            for (std::size_t i = 0; i < aims.size(); ++i) jobs.push_back({&n, aims[i], static_cast<int>(i)});
        }
        std::vector<Outcome> outcomes(jobs.size());
        std::vector<std::function<void()>> tasks;
        tasks.reserve(jobs.size());
        for (std::size_t j = 0; j < jobs.size(); ++j)
            tasks.push_back([&, j] {
                outcomes[j] = simulate(level_, jobs[j].parent->shots, jobs[j].aim);
                outcomes[j].candidate = jobs[j].index;
            });
        pool_.runAll(std::move(tasks));
        result.simulations += static_cast<long long>(jobs.size());

        // A win at this depth: the fewest shots this search finds. Prefer more stars, then the
        // shorter game.
        const Outcome* best = nullptr;
        std::size_t bestJob = 0;
        for (std::size_t j = 0; j < outcomes.size(); ++j) {
            const Outcome& o = outcomes[j];
            if (!o.valid || !o.won) continue;
            if (!best || std::tie(o.stars, best->shot.waitFrames) > std::tie(best->stars, o.shot.waitFrames)) {
                best = &o;
                bestJob = j;
            }
        }
        if (best) {
            result.solved = true;
            result.script.shots = jobs[bestJob].parent->shots;
            result.script.shots.push_back(best->shot);
            result.bestProgress = goal;
            say("step " + std::to_string(depth) + ": solved, " + std::to_string(jobs.size()) + " tried");
            return result;
        }

        // Keep the best few distinct children.
        std::vector<std::size_t> order;
        for (std::size_t j = 0; j < outcomes.size(); ++j)
            if (outcomes[j].valid) order.push_back(j);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            const Outcome& x = outcomes[a];
            const Outcome& y = outcomes[b];
            const int sx = score(x, hasGates), sy = score(y, hasGates);
            if (sx != sy) return sx > sy;
            return x.shot.waitFrames < y.shot.waitFrames;
        });
        std::vector<Node> next;
        std::set<std::vector<int>> seen;
        for (std::size_t j : order) {
            if (static_cast<int>(next.size()) >= options_.beamWidth) break;
            if (!seen.insert(spotKey(outcomes[j])).second) continue;
            Node child{jobs[j].parent->shots, outcomes[j]};
            child.shots.push_back(outcomes[j].shot);
            next.push_back(std::move(child));
        }
        if (next.empty()) break;
        beam = std::move(next);
        result.bestProgress = beam.front().last.progress;
        say("step " + std::to_string(depth) + ": best " + std::to_string(result.bestProgress) + "/" +
            std::to_string(goal) + " hits, " + std::to_string(jobs.size()) + " tried");
    }
    return result;
}

}  // namespace smile
