/*
 * Feeds mono float samples to LAME block by block and gathers the MP3 bytes in one vector. Once
 * lame_init has succeeded, each way out closes the encoder, and an error in setup or in a block
 * discards what was encoded so far.
 */
#include "tools/assetgen/Mp3Writer.h"

#include <lame/lame.h>

#include <algorithm>

namespace assetgen {

std::vector<uint8_t> Mp3Writer::encode(const std::vector<float>& samples, int sampleRate, int kbps) {
    lame_global_flags* lame = lame_init();
    if (!lame) {
        return {};
    }
    lame_set_in_samplerate(lame, sampleRate);
    lame_set_out_samplerate(lame, sampleRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, kbps);
    lame_set_VBR(lame, vbr_off);
    lame_set_quality(lame, 5);
    lame_set_bWriteVbrTag(lame, 0);
    lame_set_write_id3tag_automatic(lame, 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return {};
    }
    std::vector<uint8_t> out;
    std::vector<unsigned char> chunk;
    const size_t step = 8192;
    for (size_t at = 0; at < samples.size(); at += step) {
        size_t count = std::min(step, samples.size() - at);
        // LAME's worst case is 1.25 times the samples plus 7200 bytes: a full block gets 8192 +
        // 2048 + 7200 = 17440.
        chunk.resize(count + count / 4 + 7200);
        int written = lame_encode_buffer_ieee_float(lame, samples.data() + at, nullptr, static_cast<int>(count),
                                                    chunk.data(), static_cast<int>(chunk.size()));
        if (written < 0) {
            lame_close(lame);
            return {};
        }
        out.insert(out.end(), chunk.begin(), chunk.begin() + written);
    }
    // LAME holds samples back between calls; without the flush the end of the sound would be lost.
    chunk.resize(7200);
    int written = lame_encode_flush(lame, chunk.data(), static_cast<int>(chunk.size()));
    if (written > 0) {
        out.insert(out.end(), chunk.begin(), chunk.begin() + written);
    }
    lame_close(lame);
    return out;
}

} // namespace assetgen
