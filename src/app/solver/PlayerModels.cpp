/*
 * Turns model and seed set names into checked choices, plays one try with the chosen model and
 * derives the seed of that try. The person model goes through PlayerModel, while the others are
 * aimers handed to the shared TryLoop. A try depends on nothing but the level, the choice and the
 * seed passed in.
 */
#include "app/solver/PlayerModels.hpp"

#include <cmath>
#include <cstdio>

#include "app/solver/CarefulAimer.hpp"
#include "app/solver/PowerShooter.hpp"
#include "app/solver/RandomShooter.hpp"

namespace smile {

namespace {

constexpr std::uint32_t kReportBit = 0x8000'0000u;
constexpr std::uint64_t kTuneTag = 0x7475'6e65ull, kReportTag = 0x7265'706full;

// The same mixing steps as PlayerModel::trySeed, but it keeps all 64 bits, so its result can be
// mixed again without loss.
std::uint64_t mix(std::uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

std::string ModelChoice::label() const {
    char text[48];
    switch (kind) {
        case ModelKind::Person: return "person";
        case ModelKind::Careful: std::snprintf(text, sizeof text, "careful %g px", aimErrorPixels); return text;
        case ModelKind::Power: return "power";
        case ModelKind::Random: return "random";
    }
    return "?";
}

Result<ModelChoice> PlayerModels::parse(const std::string& name, float aimError) {
    ModelChoice m;
    if (name == "person") m.kind = ModelKind::Person;
    else if (name == "careful") m.kind = ModelKind::Careful;
    else if (name == "power") m.kind = ModelKind::Power;
    else if (name == "random") m.kind = ModelKind::Random;
    else return Error{"--model: expected person, careful, power or random, got '" + name + "'"};
    const bool aims = m.kind == ModelKind::Careful || m.kind == ModelKind::Power;
    if (aimError >= 0 && !aims)
        return Error{"--aim-error: the " + name + " model's aim is its own; only careful and power take one"};
    // Written as a negated comparison so that NaN, which fails both this test and the one above,
    // is refused too.
    if (!(aimError <= kMostAimError)) return Error{"--aim-error: at most " + std::to_string(int(kMostAimError)) + " px"};
    // A negative error means none was given: careful then gets 2 and power 6, while a given 0
    // stays 0.
    if (aims) m.aimErrorPixels = aimError >= 0 ? aimError : m.kind == ModelKind::Careful ? kCarefulDefaultError : kPowerDefaultError;
    return m;
}

Result<SeedSet> PlayerModels::parseSeeds(const std::string& name) {
    if (name == "run") return SeedSet::Run;
    if (name == "tune") return SeedSet::Tune;
    if (name == "report") return SeedSet::Report;
    return Error{"--seeds: expected run, tune or report, got '" + name + "'"};
}

const char* PlayerModels::seedsName(SeedSet set) {
    switch (set) {
        case SeedSet::Run: return "run";
        case SeedSet::Tune: return "tune";
        case SeedSet::Report: return "report";
    }
    return "?";
}

Result<TryOutcome> PlayerModels::play(const LevelScene& level, const ModelChoice& model, std::uint32_t seed) {
    switch (model.kind) {
        case ModelKind::Person: return PlayerModel::play(level, seed);
        case ModelKind::Careful: return TryLoop::play(level, seed, CarefulAimer(model.aimErrorPixels));
        case ModelKind::Power: return TryLoop::play(level, seed, PowerShooter(model.aimErrorPixels));
        case ModelKind::Random: return TryLoop::play(level, seed, RandomShooter());
    }
    return Error{"unknown player model"};
}

std::uint32_t PlayerModels::trySeed(SeedSet set, std::uint32_t runSeed, int index, int n) {
    if (set == SeedSet::Run) return PlayerModel::trySeed(runSeed, index, n);
    const std::uint64_t tag = set == SeedSet::Tune ? kTuneTag : kReportTag;
    // The index fills the upper half and the try number the lower, so no two pairs overlap; the
    // casts to 32 bits keep a negative number's sign from spilling into the other half.
    const std::uint64_t z = mix(mix(tag ^ (static_cast<std::uint64_t>(runSeed) << 32)) ^
                                (static_cast<std::uint64_t>(static_cast<std::uint32_t>(index)) << 32 |
                                 static_cast<std::uint32_t>(n)));
    // The top bit belongs to the set and the other 31 to the try: a low word of 0x80000005 becomes
    // 5 for Tune and stays 0x80000005 for Report.
    const auto low = static_cast<std::uint32_t>(z) & ~kReportBit;
    return set == SeedSet::Report ? low | kReportBit : low;
}

}  // namespace smile
