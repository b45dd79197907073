/*
 * Turns arbitrary bytes into text that prints on one line. escapeBounded walks the input one UTF-8
 * sequence at a time: sequenceAt decodes and validates it, and the result decides whether the
 * bytes are copied or replaced by an escape. escape is the same walk without a limit.
 */
#include "engine/base/PrintableText.h"

namespace engine {

namespace {

const char kHex[] = "0123456789abcdef";

void appendByteEscape(std::string& out, unsigned char c) {
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
}

void appendCodePointEscape(std::string& out, unsigned codePoint) {
    out += "\\u{";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += kHex[(codePoint >> shift) & 0xF];
    }
    out += '}';
}

// The length of the well-formed UTF-8 sequence at `i` (0 when it is not one) and its code point.
size_t sequenceAt(const std::string& text, size_t i, unsigned& codePoint) {
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    unsigned minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) {
        return 0;
    }
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
        codePoint = (codePoint << 6) | (byte(i + k) & 0x3F);
    }
    // The minimum rejects overlong forms: E0 80 80 decodes to 0, below 0x800. Surrogates and
    // values above 0x10FFFF are refused too. On a 0 return codePoint may hold a partial value and
    // must not be used.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return 0;
    }
    return length;
}

} // namespace

bool PrintableText::isHiddenControl(unsigned codePoint) {
    return (codePoint >= 0x80 && codePoint <= 0x9F) || codePoint == 0x061C || codePoint == 0x200E ||
           codePoint == 0x200F || (codePoint >= 0x202A && codePoint <= 0x202E) ||
           (codePoint >= 0x2066 && codePoint <= 0x2069);
}

std::string PrintableText::escape(const std::string& text) {
    // No string can grow past npos, so the cut never happens here.
    return escapeBounded(text, std::string::npos);
}

std::string PrintableText::escapeBounded(const std::string& text, size_t maxBytes) {
    std::string out;
    out.reserve(text.size() < maxBytes ? text.size() : maxBytes);
    size_t i = 0;
    while (i < text.size()) {
        const size_t before = out.size();
        unsigned codePoint = 0;
        size_t length = sequenceAt(text, i, codePoint);
        // Only one byte is skipped after a malformed sequence, so decoding can pick up again at
        // the very next byte.
        if (length == 0) {
            appendByteEscape(out, static_cast<unsigned char>(text[i]));
            length = 1;
        } else if (codePoint < 0x20 || codePoint == 0x7F) {
            appendByteEscape(out, static_cast<unsigned char>(codePoint));
        } else if (isHiddenControl(codePoint)) {
            appendCodePointEscape(out, codePoint);
        } else {
            out.append(text, i, length);
        }
        // An escape or character that would cross the limit is taken back whole, never split. With
        // maxBytes 4, "abcdef" gives "abcd... (2 more bytes)". The suffix comes on top of
        // maxBytes, and N counts input bytes, not escaped ones.
        if (out.size() > maxBytes) {
            out.resize(before);
            break;
        }
        i += length;
    }
    if (i < text.size()) {
        out += "... (" + std::to_string(text.size() - i) + " more bytes)";
    }
    return out;
}

} // namespace engine
