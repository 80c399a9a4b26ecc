#pragma once
// The player models the level tools measure with, and the seeds their tries are drawn from.
//
//   person   the first model (PlayerModel): mostly the nearest face, a pull that varies, 6 px
//   careful  CarefulAimer: from rest at what the level needs, with a given aim error
//   power    PowerShooter: full pull towards a face
//   random   RandomShooter: any direction, any pull
//
// Seeds: a run's own seed as before (`SeedSet::Run`), or one of two sets that never share a try
// seed: `Tune`, which the level generator fits the budgets with, and `Report`, which the README's
// figures and the level checks are measured with, so a reported figure is never the one fitted.

#include <cstdint>
#include <optional>
#include <string>

#include "app/solver/PlayerModel.hpp"

namespace smile {

enum class ModelKind { Person, Careful, Power, Random };
enum class SeedSet { Run, Tune, Report };

struct ModelChoice {
    ModelKind kind = ModelKind::Person;
    float aimErrorPixels = 0;  ///< careful and power: most the hand misses by, pixels at 1280x720

    /// "careful 2 px", "power", ...
    std::string label() const;
};

class PlayerModels {
public:
    static constexpr float kCarefulDefaultError = 2;
    static constexpr float kPowerDefaultError = 6;
    static constexpr float kMostAimError = 100;
    /// The careful aimer's two hands the tools compare: steady and shaky.
    static constexpr float kSteadyHand = 2, kShakyHand = 12;

    /// The model called `name` ("person", "careful", "power", "random"); `aimError` < 0 takes its
    /// default. An error names what is wrong.
    static Result<ModelChoice> parse(const std::string& name, float aimError = -1);
    static Result<SeedSet> parseSeeds(const std::string& name);
    static const char* seedsName(SeedSet set);

    /// One try of `level` by `model` with try seed `seed`.
    static Result<TryOutcome> play(const LevelScene& level, const ModelChoice& model, std::uint32_t seed);
    /// The seed of try `n` on scene suffix `index`: with SeedSet::Run exactly PlayerModel's
    /// seed of run `runSeed`; Tune and Report seeds differ in their top bit.
    static std::uint32_t trySeed(SeedSet set, std::uint32_t runSeed, int index, int n);
};

}  // namespace smile
