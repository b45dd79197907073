/*
 * Converts label text between UTF-8 bytes and code points. Decoding picks a sequence length from
 * the lead byte, then checks each following byte; a failure yields the replacement character and
 * still moves on by at least one byte, so the loop ends on any input. Encoding writes one code
 * point at a time through append, which callers can also use directly to filter decoded text.
 */
#include "engine/text/Utf8.h"

namespace engine {

std::u32string Utf8::decode(const std::string& bytes) {
    std::u32string out;
    // Each code point uses up at least one byte, so this reservation is never outgrown.
    out.reserve(bytes.size());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // Length and the allowed range of the second byte; the narrow ranges rule out overlong
        // forms, surrogates and values above U+10FFFF.
        int length = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        char32_t value = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0F;
            // E0 80 80 would spell U+0000 in three bytes. The first 80 fails this bound, then both
            // 80s are read as stray leads, giving three U+FFFD.
            if (lead == 0xE0) lo = 0xA0;
            if (lead == 0xED) hi = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07;
            if (lead == 0xF0) lo = 0x90;
            if (lead == 0xF4) hi = 0x8F;
        } else {
            out.push_back(replacement);
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool complete = true;
        for (int k = 1; k < length; ++k, ++j) {
            if (j >= n) {
                complete = false;
                break;
            }
            const unsigned char c = static_cast<unsigned char>(bytes[j]);
            const unsigned char min = k == 1 ? lo : 0x80, max = k == 1 ? hi : 0xBF;
            if (c < min || c > max) {
                complete = false;
                break;
            }
            // Each continuation byte adds six bits: E2 80 A2 goes 0x2, 0x80, 0x2022.
            value = (value << 6) | (c & 0x3F);
        }
        // A broken sequence is replaced as a whole, and reading resumes at the byte that broke it.
        out.push_back(complete ? value : replacement);
        i = j;
    }
    return out;
}

void Utf8::append(std::string& out, char32_t c) {
    // Surrogates and values past U+10FFFF have no UTF-8 form; replacing them here keeps the output
    // decodable.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = replacement;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string Utf8::encode(const std::u32string& codepoints) {
    std::string out;
    out.reserve(codepoints.size());
    for (char32_t c : codepoints) append(out, c);
    return out;
}

} // namespace engine
