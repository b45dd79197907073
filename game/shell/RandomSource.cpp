#include "game/shell/RandomSource.h"

#include <cassert>

namespace {
// The multiplier, the addend and the modulus of the sequence, as the C library fixes them.
constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
constexpr uint64_t kAddend = 0xBULL;
constexpr uint64_t kMask = (1ULL << 48) - 1;
} // namespace

int32_t RandomSource::next() {
    state = (kMultiplier * state + kAddend) & kMask;
    // The high-order 31 bits of the 48.
    return static_cast<int32_t>(state >> 17);
}

int RandomSource::numberBetween(int lo, int hi) {
    assert(hi > lo && "numberBetween needs an upper bound above the lower one");
    if (hi <= lo) {
        return lo;
    }
    const long long range = static_cast<long long>(hi) - lo;
    return static_cast<int>(lo + static_cast<long long>(next()) % range);
}
