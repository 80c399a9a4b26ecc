// Box2D's step times its own phases for a profile this game never reads: about sixty clock
// reads a step, a third of the step's cost. The library calls its timer through the dynamic
// linker, so these definitions in the game's executable take their place; the physics is the
// same, only the profile reads zero. Linked into the game's program and the solver's helper
// alone, so the benchmarks' bare Box2D still measures the library as shipped.

#include <box2d/b2_timer.h>

b2Timer::b2Timer() { Reset(); }

void b2Timer::Reset() {
#if defined(__linux__) || defined(__APPLE__)
    m_start_sec = 0;
    m_start_usec = 0;
#endif
}

float b2Timer::GetMilliseconds() const { return 0.0f; }
