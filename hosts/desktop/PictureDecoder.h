#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The desktop host's picture decoding: PNG and JPEG bytes into RGBA pixels, with libpng and
// libjpeg used directly. Whatever the bytes (cut short, a garbled chunk, a header claiming a huge
// size, another kind of file), decoding ends in time bounded by the input and the size limits,
// with either the whole picture or the reason it has none; it never prints anything itself.
class PictureDecoder {
public:
    struct Picture {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba; // width * height * 4 bytes, rows top to bottom, not premultiplied
    };

    // Larger pictures are refused: no asset comes near, and a damaged header must not make the
    // decoder ask for gigabytes.
    static constexpr int kMaxSide = 16384;
    static constexpr long long kMaxPixels = 16LL << 20;

    PictureDecoder() = delete;

    // The decoded picture, or nullopt with the reason in `error`.
    static std::optional<Picture> decode(const uint8_t* bytes, size_t size, std::string& error);

private:
    static std::optional<Picture> decodePng(const uint8_t* bytes, size_t size, std::string& error);
    static std::optional<Picture> decodeJpeg(const uint8_t* bytes, size_t size, std::string& error);
    static bool sizeAllowed(long long width, long long height, std::string& error);
};
