#pragma once
// Every sound the game plays, by the name the game asks for it: what makes it, and how loud
// it is written.

#include <functional>
#include <string>
#include <vector>

#include "Synth.hpp"

namespace soundgen {

enum class Kind { Effect, Music };

struct Sound {
    std::string name;
    Kind kind;
    std::function<Buffer()> make;
    /// Below its kind's peak by this much: dense sounds (a grinding block) and small ones (a
    /// button) would otherwise sound louder than the hits that matter.
    double trimDb = 0;
};

/// Effects peak a little under full scale, so a few of them at once mix without clipping much;
/// music sits far below, under the effects.
constexpr double kEffectPeakDb = -4;
constexpr double kMusicPeakDb = -18;
/// Longest each kind may be, in seconds.
constexpr double kLongestEffect = 3;
constexpr double kLongestMusic = 30;

std::vector<Sound> catalogue();

}  // namespace soundgen
