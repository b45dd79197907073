#include "engine/services/ImageInfo.h"

#include <cstring>

namespace engine {

namespace {

uint32_t readBigEndian32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

uint16_t readBigEndian16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

std::optional<Size> readPngSize(const uint8_t* data, size_t size) {
    // Signature (8), IHDR length (4) and type (4), then width and height (4 each).
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 24 || std::memcmp(data, signature, sizeof signature) != 0) {
        return std::nullopt;
    }
    if (readBigEndian32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) {
        return std::nullopt;
    }
    const uint32_t width = readBigEndian32(data + 16);
    const uint32_t height = readBigEndian32(data + 20);
    // The format allows 1 .. 2^31-1 in each direction.
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) {
        return std::nullopt;
    }
    return Size(static_cast<float>(width), static_cast<float>(height));
}

bool isStartOfFrame(uint8_t marker) {
    // C0..CF are frame headers except DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool isStandalone(uint8_t marker) {
    // Markers without a length field: TEM, RST0..7, SOI.
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
}

std::optional<Size> readJpegSize(const uint8_t* data, size_t size) {
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) {
        return std::nullopt;
    }
    size_t pos = 2;
    while (pos < size) {
        if (data[pos] != 0xFF) {
            return std::nullopt; // segments must follow each other directly
        }
        while (pos < size && data[pos] == 0xFF) {
            ++pos; // any number of fill bytes may precede a marker
        }
        if (pos >= size) {
            return std::nullopt;
        }
        const uint8_t marker = data[pos++];
        if (isStandalone(marker)) {
            continue;
        }
        if (marker == 0x00 || marker == 0xD9 || marker == 0xDA) {
            // A stuffed byte, the end of the image or the scan data before any frame header.
            return std::nullopt;
        }
        if (size - pos < 2) {
            return std::nullopt;
        }
        const uint16_t length = readBigEndian16(data + pos);
        if (length < 2 || length > size - pos) {
            return std::nullopt;
        }
        if (isStartOfFrame(marker)) {
            // Precision (1), height (2), width (2).
            if (length < 7) {
                return std::nullopt;
            }
            const uint16_t height = readBigEndian16(data + pos + 3);
            const uint16_t width = readBigEndian16(data + pos + 5);
            if (width == 0 || height == 0) {
                return std::nullopt; // a height given later by a DNL segment is not supported
            }
            return Size(static_cast<float>(width), static_cast<float>(height));
        }
        pos += length;
    }
    return std::nullopt;
}

} // namespace

std::optional<Size> ImageInfo::readImageSize(const std::vector<uint8_t>& bytes) {
    return readImageSize(bytes.data(), bytes.size());
}

std::optional<Size> ImageInfo::readImageSize(const uint8_t* data, size_t size) {
    if (data == nullptr || size == 0) {
        return std::nullopt;
    }
    if (data[0] == 0x89) {
        return readPngSize(data, size);
    }
    if (data[0] == 0xFF) {
        return readJpegSize(data, size);
    }
    return std::nullopt;
}

} // namespace engine
