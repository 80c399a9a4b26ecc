/*
 * Writes a shot sequence as script text and adds up its frames, both counting the lead frames
 * first.
 */
#include "app/solver/SolverScript.hpp"

#include <sstream>

namespace smile {

std::string SolverScript::text(const std::string& title) const {
    std::ostringstream out;
    out << "# " << title << '\n';
    out << "frames " << kLeadFrames << '\n';
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const Shot& s = shots[i];
        out << "# shot " << i + 1 << '\n';
        out << "move " << s.x << ' ' << s.y << '\n' << "press\n" << "release\n";
        out << "frames " << s.waitFrames << '\n';
    }
    out << "state\n";
    return out.str();
}

long long SolverScript::totalFrames() const {
    // Two shots waiting 100 and 80 frames give 1 + 100 + 80 = 181.
    long long n = kLeadFrames;
    for (const Shot& s : shots) n += s.waitFrames;
    return n;
}

}  // namespace smile
