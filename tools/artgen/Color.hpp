#pragma once
// Colours as plain constexpr values, and the few blends the painters need.

#include <cstdint>

namespace artgen {

struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};

/// 0xRRGGBB to a colour, so the palette reads like a designer's swatch list.
constexpr Color hex(std::uint32_t rgb, double alpha = 1.0) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

constexpr Color mix(Color a, Color b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

constexpr Color lighten(Color c, double t) { return mix(c, Color{1, 1, 1, c.a}, t); }
constexpr Color darken(Color c, double t) { return mix(c, Color{0, 0, 0, c.a}, t); }
constexpr Color withAlpha(Color c, double a) { return {c.r, c.g, c.b, a}; }

}  // namespace artgen
