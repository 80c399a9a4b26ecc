#include "platform/internal/FloatText.hpp"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace smile {

std::string shortestText(float v) {
    char buf[32];
#if defined(__EMSCRIPTEN__)
    constexpr int kFloatDigits = 9;  // enough for every float to read back exactly
    // This standard library has no floating-point to_chars: look for the fewest digits instead.
    for (int digits = 1; digits <= kFloatDigits; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
#else
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc{} ? std::string(buf, end) : std::to_string(v);
#endif
}

}  // namespace smile
