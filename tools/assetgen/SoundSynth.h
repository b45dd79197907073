#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// Synthesises the game's sounds: short effects with a character of their own (clicks, whooshes,
// booms, chimes, coins, a horn) and music loops that repeat without a click. Mono, float samples
// in -1..1 at `kRate`. Noise comes from a fixed-seed generator, so every run gives the same samples.
class SoundSynth {
public:
    static constexpr int kRate = 44100;

    // The samples of a voice lasting about `seconds`; empty when the style is unknown.
    static std::vector<float> render(const std::string& style, double seconds);
    static bool knows(const std::string& style);
};

} // namespace assetgen
