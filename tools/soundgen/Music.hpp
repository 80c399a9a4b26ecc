#pragma once
// The two music loops. Each is exactly a whole number of bars long, and every note that rings
// past the loop's end is carried round to its start, so the loop joins without a seam.

#include "Synth.hpp"

namespace soundgen {

Buffer menuLoop();   ///< menus: slow pads and a gentle arpeggio, 80 beats a minute, 24 s
Buffer levelLoop();  ///< levels: light marimba plucks over a soft bass, 100 beats a minute, 24 s

}  // namespace soundgen
