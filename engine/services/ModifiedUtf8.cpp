#include "engine/services/ModifiedUtf8.h"

#include <cstdint>

namespace engine {

namespace {

constexpr char32_t invalidSequence = 0xFFFFFFFF;
constexpr char32_t replacementCharacter = 0xFFFD;

unsigned char byteAt(std::string_view text, size_t index) {
    return static_cast<unsigned char>(text[index]);
}

bool isContinuation(unsigned char byte) {
    return byte >= 0x80 && byte <= 0xBF;
}

// One character read from a text: its code point (or invalidSequence) and how many bytes it took.
// An invalid sequence takes its maximal subpart: the lead byte and the continuation bytes that were
// still acceptable, at least one byte, so a scan always moves on.
struct Decoded {
    char32_t codePoint;
    size_t length;
    bool standardOnly; // valid standard UTF-8 that modified UTF-8 does not allow (raw NUL, 4 bytes)
};

Decoded decodeStandard(std::string_view text, size_t pos) {
    const unsigned char lead = byteAt(text, pos);
    if (lead < 0x80) {
        return {lead, 1, lead == 0};
    }
    size_t needed = 0;
    char32_t codePoint = 0;
    // The second byte's range excludes overlong forms (E0, F0), surrogates (ED) and values beyond
    // U+10FFFF (F4); later bytes are any continuation byte.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        codePoint = lead & 0x0F;
        if (lead == 0xE0) {
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        codePoint = lead & 0x07;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;
        }
    } else {
        return {invalidSequence, 1, false};
    }
    size_t length = 1;
    for (size_t i = 0; i < needed; ++i) {
        if (pos + length >= text.size()) {
            return {invalidSequence, length, false};
        }
        const unsigned char next = byteAt(text, pos + length);
        if (next < low || next > high) {
            return {invalidSequence, length, false};
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
        ++length;
        low = 0x80;
        high = 0xBF;
    }
    return {codePoint, length, codePoint >= 0x10000};
}

// Reads one 3-byte encoded surrogate half (ED A0..BF 80..BF) at pos. Returns the UTF-16 unit, or
// 0 when the bytes there are not a complete surrogate half.
char32_t readSurrogateUnit(std::string_view text, size_t pos) {
    if (pos + 2 >= text.size() || byteAt(text, pos) != 0xED) {
        return 0;
    }
    const unsigned char second = byteAt(text, pos + 1);
    const unsigned char third = byteAt(text, pos + 2);
    if (second < 0xA0 || second > 0xBF || !isContinuation(third)) {
        return 0;
    }
    return 0xD000 | (static_cast<char32_t>(second & 0x3F) << 6) | (third & 0x3F);
}

Decoded decodeModified(std::string_view text, size_t pos) {
    const unsigned char lead = byteAt(text, pos);
    if (lead == 0xC0) {
        if (pos + 1 < text.size() && byteAt(text, pos + 1) == 0x80) {
            return {0, 2, false};
        }
        return {invalidSequence, 1, false};
    }
    if (lead == 0xED && pos + 1 < text.size() && byteAt(text, pos + 1) >= 0xA0) {
        const char32_t unit = readSurrogateUnit(text, pos);
        if (unit == 0) {
            return {invalidSequence, 2, false};
        }
        if (unit >= 0xDC00) {
            return {invalidSequence, 3, false}; // a low half with no high half before it
        }
        const char32_t lowUnit = readSurrogateUnit(text, pos + 3);
        if (lowUnit < 0xDC00) {
            return {invalidSequence, 3, false}; // a high half not followed by a low half
        }
        const char32_t codePoint = 0x10000 + ((unit - 0xD800) << 10) + (lowUnit - 0xDC00);
        return {codePoint, 6, false};
    }
    return decodeStandard(text, pos);
}

void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

} // namespace

std::string toModifiedUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t pos = 0; pos < bytes.size();) {
        const Decoded d = decodeStandard(bytes, pos);
        if (d.codePoint == invalidSequence) {
            appendUtf8(out, replacementCharacter);
        } else if (d.codePoint == 0) {
            out += "\xC0\x80";
        } else if (d.codePoint >= 0x10000) {
            const char32_t offset = d.codePoint - 0x10000;
            appendUtf8(out, 0xD800 + (offset >> 10));
            appendUtf8(out, 0xDC00 + (offset & 0x3FF));
        } else {
            out.append(bytes.substr(pos, d.length));
        }
        pos += d.length;
    }
    return out;
}

bool isValidModifiedUtf8(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        const Decoded d = decodeModified(text, pos);
        if (d.codePoint == invalidSequence || d.standardOnly) {
            return false;
        }
        pos += d.length;
    }
    return true;
}

std::string fromModifiedUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const Decoded d = decodeModified(text, pos);
        appendUtf8(out, d.codePoint == invalidSequence ? replacementCharacter : d.codePoint);
        pos += d.length;
    }
    return out;
}

std::string toValidUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t pos = 0; pos < bytes.size();) {
        const Decoded d = decodeStandard(bytes, pos);
        if (d.codePoint == invalidSequence) {
            appendUtf8(out, replacementCharacter);
        } else {
            out.append(bytes.substr(pos, d.length));
        }
        pos += d.length;
    }
    return out;
}

} // namespace engine
