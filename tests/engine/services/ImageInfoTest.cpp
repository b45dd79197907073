/*
 * Feeds hand-built PNG and JPEG headers to the image size reader, which goes by content and
 * returns a size or nothing. Small builders append big-endian fields and length-prefixed segments
 * to a byte vector, so a case can bend one field and leave the rest valid. The tests move from
 * good headers to bad ones, then to every prefix of a good file, and last to random edits.
 */
#include "engine/services/ImageInfo.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void appendBigEndian32(Bytes& bytes, uint32_t value) {
    // Writes the highest byte first, the cast keeping the low eight bits of each shift: 0x12345678
    // becomes 12 34 56 78.
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void appendBigEndian16(Bytes& bytes, uint16_t value) {
    bytes.push_back(static_cast<uint8_t>(value >> 8));
    bytes.push_back(static_cast<uint8_t>(value));
}

// Signature, IHDR chunk and its (unchecked) CRC, then an IEND chunk.
Bytes pngHeader(uint32_t width, uint32_t height, const char* chunkType = "IHDR") {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // A chunk length counts the data only, not the type or CRC: four bytes of width, four of
    // height and the five after them make 13.
    appendBigEndian32(png, 13);
    png.insert(png.end(), chunkType, chunkType + 4);
    appendBigEndian32(png, width);
    appendBigEndian32(png, height);
    png.insert(png.end(), {8, 6, 0, 0, 0});
    appendBigEndian32(png, 0x12345678);
    // IEND has no data, so its length is zero and its CRC follows the name directly.
    appendBigEndian32(png, 0);
    png.insert(png.end(), {'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
    return png;
}

void appendSegment(Bytes& jpeg, uint8_t marker, const Bytes& payload) {
    jpeg.push_back(0xFF);
    jpeg.push_back(marker);
    // The length includes its own two bytes but not the marker, so the 14-byte JFIF payload is
    // written as 16.
    appendBigEndian16(jpeg, static_cast<uint16_t>(payload.size() + 2));
    jpeg.insert(jpeg.end(), payload.begin(), payload.end());
}

Bytes frameHeader(uint16_t width, uint16_t height) {
    Bytes payload = {8};
    // A JPEG frame stores height before width, the reverse of PNG.
    appendBigEndian16(payload, height);
    appendBigEndian16(payload, width);
    payload.insert(payload.end(), {3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
    return payload;
}

// A JFIF file up to its scan: APP0, a quantisation table, a Huffman table whose bytes would read as
// a bogus size, then the frame header with the given marker, then the scan.
Bytes jpegHeader(uint16_t width, uint16_t height, uint8_t frameMarker = 0xC0) {
    Bytes jpeg = {0xFF, 0xD8};
    appendSegment(jpeg, 0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
    appendSegment(jpeg, 0xDB, Bytes(65, 0x10));
    // Marker 0xC4 sits among the frame markers 0xC0, 0xC1 and 0xC2 used here. A reader that took
    // the whole range for frames would get 0x7A7A, or 31354, for both sides.
    appendSegment(jpeg, 0xC4, {0x00, 0x7A, 0x7A, 0x7A, 0x7A, 0x7A, 0x7A, 0x7A});
    appendSegment(jpeg, frameMarker, frameHeader(width, height));
    appendSegment(jpeg, 0xDA, {1, 1, 0, 0, 0x3F, 0});
    jpeg.insert(jpeg.end(), {0x12, 0x34, 0xFF, 0x00, 0x56, 0xFF, 0xD9});
    return jpeg;
}

TEST(ImageInfo, ReadsSizesByContent) {
    // JPEG allows extra 0xFF bytes ahead of a marker code. appendSegment writes just one, so this
    // file is put together by hand with two spare ones before 0xC0.
    Bytes withFill = {0xFF, 0xD8, 0xFF, 0xFF, 0xFF};
    withFill.push_back(0xC0);
    const Bytes frame = frameHeader(33, 44);
    appendBigEndian16(withFill, static_cast<uint16_t>(frame.size() + 2));
    withFill.insert(withFill.end(), frame.begin(), frame.end());

    // The literal 2147483647.0f is really 2147483648, the nearest float, so that case relies on
    // the size read being rounded the same way.
    const struct {
        const char* name;
        Bytes bytes;
        engine::Size size;
    } cases[] = {
        {"png", pngHeader(1024, 768), {1024, 768}},
        {"png one pixel", pngHeader(1, 1), {1, 1}},
        {"png largest allowed", pngHeader(0x7FFFFFFF, 2), {2147483647.0f, 2}},
        {"baseline jpeg past a Huffman table", jpegHeader(960, 640), {960, 640}},
        {"progressive jpeg", jpegHeader(1136, 640, 0xC2), {1136, 640}},
        {"largest jpeg", jpegHeader(65535, 65535, 0xC1), {65535, 65535}},
        {"fill bytes before the frame marker", withFill, {33, 44}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<engine::Size> size = engine::ImageInfo::readImageSize(c.bytes);
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(*size, c.size);
    }
}

TEST(ImageInfo, RejectsWhatIsNotAUsableHeader) {
    Bytes jpegWithoutFrame = {0xFF, 0xD8};
    appendSegment(jpegWithoutFrame, 0xE0, {'J', 'F', 'I', 'F', 0});
    appendSegment(jpegWithoutFrame, 0xDA, {1, 1, 0, 0, 0x3F, 0});
    // A frame placed after the scan must not count: the search for a size ends at the scan marker.
    jpegWithoutFrame.insert(jpegWithoutFrame.end(), {0xFF, 0xC0, 0x00, 0x11, 8, 0, 10, 0, 10});

    // Claims 65535 bytes where only the length field and two more are left.
    Bytes lengthPastTheEnd = {0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xFF, 0, 0};
    // A length of 1 cannot even cover the two bytes of the length field itself.
    Bytes lengthTooSmall = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01, 0xFF, 0xC0, 0, 0x11};
    // Length 5 leaves three payload bytes, enough for the leading 8 and the height but not for the
    // width.
    Bytes shortFrame = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x05, 8, 0, 10};
    Bytes garbageBetweenSegments = {0xFF, 0xD8, 0x00, 0xFF, 0xC0, 0x00, 0x11, 8, 0, 10, 0, 10};

    // The width 0x80000000 is one above the largest that the accepting test allows, so the two
    // tables pin the limit from both sides.
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"png of zero width", pngHeader(0, 10)},
        {"png of zero height", pngHeader(10, 0)},
        {"png wider than allowed", pngHeader(0x80000000u, 10)},
        {"png whose first chunk is not IHDR", pngHeader(10, 10, "IDAT")},
        {"jpeg of zero height", jpegHeader(10, 0)},
        {"jpeg of zero width", jpegHeader(0, 10)},
        {"jpeg with its scan before any frame", jpegWithoutFrame},
        {"segment length past the end", lengthPastTheEnd},
        {"segment length below its own size", lengthTooSmall},
        {"frame segment too short for a size", shortFrame},
        {"stray byte between segments", garbageBetweenSegments},
        {"only the start marker", {0xFF, 0xD8}},
        {"only fill bytes", {0xFF, 0xD8, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(engine::ImageInfo::readImageSize(c.bytes).has_value());
    }
}

// Every prefix sits in a buffer of exactly its size, so a read past the end shows up under the
// address sanitiser; only the prefixes that hold the whole size field may give a result.
TEST(ImageInfo, TruncatedHeadersNeverReadPastTheEnd) {
    const Bytes files[] = {pngHeader(640, 480), jpegHeader(640, 480)};
    for (const Bytes& file : files) {
        // Once one prefix yields the size, each longer one must as well. In the PNG the height
        // ends at byte 24 (8 + 4 + 4 + 4 + 4), so a shorter prefix cannot know it.
        bool sawFirstSuccess = false;
        for (size_t length = 0; length <= file.size(); ++length) {
            const Bytes prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
            const std::optional<engine::Size> size = engine::ImageInfo::readImageSize(prefix);
            if (size) {
                EXPECT_EQ(*size, engine::Size(640, 480)) << "prefix of " << length;
                sawFirstSuccess = true;
            } else {
                EXPECT_FALSE(sawFirstSuccess) << "a longer prefix lost the size at " << length;
            }
        }
        EXPECT_TRUE(sawFirstSuccess);
    }
}

TEST(ImageInfo, MutatedHeadersGiveASizeOrNothing) {
    // The fixed seed gives the same edits on each run, so a failing round can be repeated.
    std::mt19937 random(7);
    const Bytes seeds[] = {pngHeader(300, 200), jpegHeader(300, 200)};
    for (int round = 0; round < 20000; ++round) {
        Bytes bytes = seeds[round % 2];
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < edits; ++i) {
            // The buffer never becomes empty, because truncation below keeps at + 1 bytes, so the
            // modulo cannot divide by zero.
            const size_t at = random() % bytes.size();
            switch (random() % 3) {
            case 0:
                bytes[at] = static_cast<uint8_t>(random());
                break;
            case 1:
                bytes.resize(at + 1);
                break;
            default:
                // An added 0xFF can pass for the start of a marker or a fill byte, and it shifts
                // everything behind it.
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), 0xFF);
            }
        }
        const std::optional<engine::Size> size = engine::ImageInfo::readImageSize(bytes);
        // An edit may hit the size field itself, so the exact value is unknown; what must hold is
        // that no zero or negative side gets out.
        if (size) {
            ASSERT_GT(size->width, 0);
            ASSERT_GT(size->height, 0);
        }
    }
}

} // namespace
