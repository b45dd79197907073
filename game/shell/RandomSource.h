#pragma once

#include <cstdint>

// The game's random numbers: the 48-bit linear congruential sequence of the C library's lrand48,
// started where a process that never seeds it starts. Every launch therefore draws the same
// numbers in the same order, shared by every screen that asks (the map's drifting day buttons,
// the coin show of the battle's loot).
class RandomSource {
public:
    // The next value of the sequence: a non-negative 31-bit number, as lrand48 returns it.
    int32_t next();
    // lo + (next() mod (hi - lo)): lo up to hi - 1. Asserts that hi > lo; otherwise gives lo
    // (and draws nothing).
    int numberBetween(int lo, int hi);

private:
    // The C library's state before any seed: 0x1234ABCD in the high 32 bits, 0x330E below.
    static constexpr uint64_t kUnseededState = 0x1234ABCD330EULL;
    uint64_t state = kUnseededState; // the last value of the 48-bit sequence
};
