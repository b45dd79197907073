#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

// Encodes mono samples as MPEG-1 layer III with LAME: constant bit rate, no ID3 or VBR tag, so the
// same samples always give the same bytes.
class Mp3Writer {
public:
    // Empty when the encoder fails.
    static std::vector<uint8_t> encode(const std::vector<float>& samples, int sampleRate, int kbps);
};

} // namespace assetgen
