#include "Rng.hpp"

namespace artgen {

double Rng::next() {
    // xorshift32: small, fast, and identical everywhere.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return (state_ & 0xFFFFFF) / static_cast<double>(0x1000000);
}

}  // namespace artgen
