/*
 * Pairs each sound's name with its kind, trim and synthesising function; nothing is synthesised
 * until a caller runs make.
 */
#include "Catalogue.hpp"

#include "Effects.hpp"
#include "Music.hpp"

namespace soundgen {

std::vector<Sound> catalogue() {
    // Names must be unique, as each becomes a WAV file name written by its own thread. An omitted
    // trim is 0; slide's -7 puts its peak at -4 - 7 = -11 dB.
    std::vector<Sound> c = {
        {"shot", Kind::Effect, shot},
        {"smile", Kind::Effect, smile},
        {"star", Kind::Effect, star},
        {"slide", Kind::Effect, slide, -7},
        {"win", Kind::Effect, win},
        {"lose", Kind::Effect, lose, -3},
        {"tap", Kind::Effect, tap, -5},
        {"page", Kind::Effect, page, -3},
        {"pause", Kind::Effect, pause, -4},
        {"resume", Kind::Effect, resume, -4},
        {"bumper", Kind::Effect, bumper, -4},
        {"portal", Kind::Effect, portal, -5},
        {"crack", Kind::Effect, crack, -6},
        {"shatter", Kind::Effect, shatter, -3},
        {"mover", Kind::Effect, mover, -9},
        {"launch", Kind::Effect, launch, -4},
        {"swat", Kind::Effect, swat, -5},
        {"music_menu", Kind::Music, menuLoop},
        {"music_level", Kind::Music, levelLoop},
    };
    // Captures stage by value because make runs after this loop variable is gone.
    for (int stage = 1; stage <= 4; ++stage)
        c.push_back({"hit" + std::to_string(stage), Kind::Effect, [stage] { return hit(stage); }});
    return c;
}

}  // namespace soundgen
