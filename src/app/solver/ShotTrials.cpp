/*
 * Plays candidate shots and returns one ShotOutcome per aim, in the order of the aims. Each aim is
 * either replayed in a SolverGame of its own, or the whole batch shares one prepared game that is
 * forked for every aim. Forked outcomes come back from other processes as bytes, each record
 * preceded by its size, and an aim whose record is missing or unreadable is replayed here.
 */
#include "app/solver/ShotTrials.hpp"

#include <cstring>
#include <optional>

#include "app/solver/Bytes.hpp"
#include "app/solver/ForkedRun.hpp"
#include "app/solver/SolverWorker.hpp"
#include "app/solver/RobustReplay.hpp"
#include "app/solver/ShotJitter.hpp"
#include "playfield/Destroyer.hpp"

namespace smile {

namespace {

constexpr int kMinWait = 20;             // frames after a shot before the balls count as resting
constexpr float kRestSpeed = 0.15f;      // world units per second
constexpr int kMostFramesToPanel = 900;  // the win panel follows the win by 6.5 s (390 frames)
constexpr int kTailFrames = 30;          // run on after the progress is stored

int smilingTested(const GameView& v) {
    int n = 0;
    for (const BallView& b : v.balls) n += b.tested && b.touches >= kLastTouch;
    return n;
}

// The bytes carry no tags or field names, so decode has to read the same fields in the same order
// and types. Change the two together.
void encode(const ShotOutcome& o, std::string& out) {
    ByteWriter w(out);
    w.put(o.valid), w.put(o.rested), w.put(o.won), w.put(o.opened);
    w.put(o.frames), w.put(o.progress), w.put(o.smiling), w.put(o.stars);
    const GameView& v = o.view;
    w.put(v.player), w.put(v.playerRadius);
    w.put(v.balls.size());
    for (const BallView& b : v.balls) {
        w.put(b.name);
        w.put(b.position), w.put(b.velocity), w.put(b.radius), w.put(b.tested), w.put(b.counted), w.put(b.touches);
    }
    w.put(v.buttons.size());
    for (const Rect& r : v.buttons) w.put(r);
    w.put(v.screen);
    // An absent optional still writes a default value after its flag, so the layout stays fixed
    // and decode can read both without branching.
    w.put(v.field.has_value()), w.put(v.field.value_or(Rect{}));
    w.put(v.trigger.has_value()), w.put(v.trigger.value_or(Vec2{}));
    w.put(v.gatesShut);
}

std::optional<ShotOutcome> decode(const std::string& in) {
    ByteReader r(in);
    ShotOutcome o;
    r.get(o.valid), r.get(o.rested), r.get(o.won), r.get(o.opened);
    r.get(o.frames), r.get(o.progress), r.get(o.smiling), r.get(o.stars);
    GameView& v = o.view;
    r.get(v.player), r.get(v.playerRadius);
    std::size_t n = 0;
    r.get(n);
    // The count comes from the bytes themselves. Capping it at the input's length keeps a garbled
    // count from running the loop almost without end.
    for (std::size_t i = 0; i < n && i < in.size(); ++i) {
        BallView b;
        r.get(b.name);
        r.get(b.position), r.get(b.velocity), r.get(b.radius), r.get(b.tested), r.get(b.counted), r.get(b.touches);
        v.balls.push_back(std::move(b));
    }
    r.get(n);
    for (std::size_t i = 0; i < n && i < in.size(); ++i) {
        Rect rect;
        r.get(rect);
        v.buttons.push_back(rect);
    }
    r.get(v.screen);
    bool has = false;
    Rect field;
    r.get(has), r.get(field);
    if (has) v.field = field;
    Vec2 trigger;
    r.get(has), r.get(trigger);
    if (has) v.trigger = trigger;
    r.get(v.gatesShut);
    // A record that fails this test is dropped whole, never half used, and play then replays that
    // aim.
    if (!r.done()) return std::nullopt;
    return o;
}

// The search judges its shots as a hand plays them: the misses the robust replays hold the
// shipped solutions to.
constexpr int kMissPixels = RobustReplay::kHandPixels;

}  // namespace

// Where forking is not available the request for snapshots is dropped, and play replays every aim.
ShotTrials::ShotTrials(std::string level, std::uint64_t seed, bool snapshots, int snapshotFrom)
    : level_(std::move(level)), seed_(seed), snapshots_(snapshots && ForkedRun::available()), snapshotFrom_(snapshotFrom) {}

// The wait before a shot and the shot's own offset come from the same jitter index. With two
// earlier shots, jitter 0 lengthens the lead and moves shot 0, jitter 1 lengthens the wait after
// shot 0 and moves shot 1, and jitter 2 lengthens the last wait. The candidate is then shot 2 and
// takes just the offset of jitter 2.
Status ShotTrials::prepare(SolverGame& game, const std::vector<Shot>& earlier, int copy) const {
    const ShotJitter jitter(seed_, copy, kMissPixels);
    if (Status s = game.start(level_); !s) return s;
    game.frames(SolverScript::kLeadFrames + jitter.at(0).extraWait);
    for (std::size_t i = 0; i < earlier.size(); ++i) {
        const Jitter j = jitter.at(static_cast<int>(i));
        game.shoot(earlier[i].x + j.dx, earlier[i].y + j.dy);
        game.frames(earlier[i].waitFrames + jitter.at(static_cast<int>(i) + 1).extraWait);
    }
    return Ok{};
}

// Steps frame by frame until the win starts, the balls rest or kRestWindow runs out. The win is
// tested before rest, so a frame showing both counts as a win. After frame 280 a starting win is
// no longer looked for, and the loop goes on solely to see whether the balls settle.
ShotOutcome ShotTrials::shoot(SolverGame& game, AimPixel aim, int shotIndex, int copy) const {
    const Jitter j = ShotJitter(seed_, copy, kMissPixels).at(shotIndex);
    game.shoot(aim.x + j.dx, aim.y + j.dy);
    ShotOutcome o;
    int n = 0;
    while (n < kRestWindow) {
        game.frames(1);
        ++n;
        if (n <= kShotWindow && game.winStarted()) {
            o.won = true;
            break;
        }
        if (n >= kMinWait && game.fastestSpeed() < kRestSpeed) {
            o.rested = true;
            break;
        }
    }
    // A started win is provisional: it stands only if the progress is stored within
    // kMostFramesToPanel, else won falls back to false. A win starting at frame 100 and stored 390
    // frames later gives 100 + 390 + 30 = 520 frames.
    if (o.won) {
        for (int extra = 0; !game.progressStored() && extra < kMostFramesToPanel; ++extra, ++n) game.frames(1);
        o.won = game.progressStored();
        game.frames(kTailFrames);
        n += kTailFrames;
    }
    o.frames = n;
    o.progress = game.testedProgress();
    o.opened = game.gatesOpened();
    // The star count lives outside the game object, so it is copied before another game can change
    // it.
    o.stars = shared::Destroyer::star;
    o.view = game.view();
    o.smiling = smilingTested(o.view);
    o.valid = true;
    return o;
}

void ShotTrials::playForked(const std::vector<Shot>& earlier, int copy, const std::vector<AimPixel>& aims,
                            std::string& bytes) const {
    // Only the forked copies shoot, so this game stays at the end of the earlier shots and every
    // aim starts from the same state.
    SolverGame game;
    const bool ready = prepare(game, earlier, copy).ok();
    const int shotIndex = static_cast<int>(earlier.size());
    for (AimPixel aim : aims) {
        std::optional<std::string> one;
        if (ready) one = ForkedRun::run([&](std::string& b) { encode(shoot(game, aim, shotIndex, copy), b); });
        // A size is written even for a failed aim, which keeps record n matched to aim n.
        ByteWriter(bytes).put(one ? one->size() : std::size_t{0});
        if (one) bytes += *one;
    }
}

std::vector<ShotOutcome> ShotTrials::play(const std::vector<Shot>& earlier, int copy,
                                          const std::vector<AimPixel>& aims) const {
    // Outcomes start out invalid, and an aim whose level cannot be prepared stays that way.
    std::vector<ShotOutcome> out(aims.size());
    const int shotIndex = static_cast<int>(earlier.size());
    auto replay = [&](std::size_t i) {
        SolverGame game;
        if (prepare(game, earlier, copy)) out[i] = shoot(game, aims[i], shotIndex, copy);
    };
    if (!snapshots_) {
        for (std::size_t i = 0; i < aims.size(); ++i) replay(i);
        return out;
    }
    if (static_cast<int>(earlier.size()) < snapshotFrom_) {
        for (std::size_t i = 0; i < aims.size(); ++i) replay(i);
        return out;
    }
    // The batch is played in this thread's worker process when there is one: a small program
    // whose forks are cheap. Otherwise a copy of this process plays it; forking there, where only
    // one thread runs, spares this process's other threads the copy-on-write faults a fork leaves.
    auto all = SolverWorker::play(level_, seed_, copy, earlier, aims);
    if (!all) all = ForkedRun::run([&](std::string& bytes) { playForked(earlier, copy, aims, bytes); });
    std::size_t at = 0;
    for (std::size_t i = 0; i < aims.size(); ++i) {
        std::optional<ShotOutcome> o;
        std::size_t size = 0;
        // Checks that a whole size field is left, then copies it out because records can begin at
        // unaligned offsets.
        if (all && at + sizeof size <= all->size()) {
            std::memcpy(&size, all->data() + at, sizeof size);
            at += sizeof size;
            if (size > 0 && at + size <= all->size()) o = decode(all->substr(at, size));
            // Advances even when the record is cut short. If 100 bytes remain of a claimed 120,
            // the position passes the end, so this aim and all later ones are replayed.
            at += size;
        }
        // A copy that could not be made is replayed instead, so the outcomes are the same either way.
        if (o)
            out[i] = std::move(*o);
        else
            replay(i);
    }
    return out;
}

}  // namespace smile
