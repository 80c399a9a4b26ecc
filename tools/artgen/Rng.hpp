#pragma once

namespace artgen {

/// A tiny deterministic random source: the art must come out the same on every build.
class Rng {
public:
    explicit Rng(unsigned seed) : state_(seed * 2654435761u + 1u) {}
    double next();  // in [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * next(); }

private:
    unsigned state_;
};

}  // namespace artgen
