#pragma once
// Range checks the props share for their designer fields, worded as the loader words its own.

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>

#include "platform/api/Behaviour.hpp"

namespace smile::propfields {

/// A number as a designer wrote it: 0.5, 41, 1e-06.
inline std::string text(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

/// Above 0 and at most `most` (NaN never passes).
inline std::optional<FieldProblem> positiveUpTo(const char* field, float v, float most) {
    if (v > 0 && v <= most) return std::nullopt;
    return FieldProblem{field, "must be above 0 and at most " + text(most) + ", got " + text(v)};
}

inline std::optional<FieldProblem> within(const char* field, std::int32_t v, std::int32_t least, std::int32_t most) {
    if (v >= least && v <= most) return std::nullopt;
    return FieldProblem{field, "must be " + std::to_string(least) + ".." + std::to_string(most) + ", got " +
                                   std::to_string(v)};
}

}  // namespace smile::propfields
