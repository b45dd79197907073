/*
 * Support code for fuzz targets: it cuts an input into text fields, aborts with a message when a
 * check fails, tests two text encodings and redirects the engine's log. Both encoding tests walk
 * the bytes once, taking the length from the lead byte, gathering the payload bits and then
 * checking the value. Empty text passes both.
 */
#include "fuzz/FuzzSupport.h"

#include "engine/base/Log.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

std::vector<std::string> splitFields(const uint8_t* data, size_t size, size_t count) {
    std::vector<std::string> fields(count);
    const char* text = reinterpret_cast<const char*>(data);
    size_t field = 0;
    for (size_t i = 0; i < size; ++i) {
        // The last field keeps further separators as data: with count 2 and a comma as separator,
        // "a,b,c" gives "a" and "b,c". Fields the input does not reach stay empty. Non-empty input
        // needs a count of at least 1.
        if (text[i] == kFieldSeparator && field + 1 < count) {
            ++field;
        } else {
            fields[field] += text[i];
        }
    }
    return fields;
}

void fail(const char* target, const std::string& why) {
    std::fprintf(stderr, "fuzz target %s: %s\n", target, why.c_str());
    // abort() need not flush streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

bool isStrictUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        char32_t codepoint = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codepoint = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codepoint = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codepoint = lead & 0x07;
        } else {
            // Lands here for stray continuation bytes, for 0xC0 and 0xC1, which could only spell
            // values below 0x80, and for 0xF5 upward, which would pass 0x10FFFF.
            return false;
        }
        // Must come before the loop, which reads length - 1 bytes after the lead.
        if (i + length > text.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            // Each byte adds six bits: E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
            codepoint = (codepoint << 6) | (next & 0x3F);
        }
        // Rejects forms longer than needed: E0 81 81 decodes to 0x41, below the 0x800 a three-byte
        // form must reach.
        const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (codepoint < smallest || codepoint > 0x10FFFF || (codepoint >= 0xD800 && codepoint <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// Modified UTF-8 encodes UTF-16 units one by one: zero is written C0 80, and characters past
// 0xFFFF are two three-byte surrogate halves. A raw zero byte and four-byte leads therefore fail.
bool isStrictModifiedUtf8(std::string_view text) {
    bool expectLowHalf = false; // the previous character was a high surrogate half
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        char32_t unit = 0;
        if (lead >= 0x01 && lead < 0x80) {
            length = 1;
            unit = lead;
        } else if (lead == 0xC0 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80) {
            length = 2;
            unit = 0;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            unit = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            unit = lead & 0x0F;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        // The C0 80 pair was matched in full above, and its value 0 would fail the shortest-form
        // check.
        if (lead != 0xC0) {
            for (size_t k = 1; k < length; ++k) {
                const unsigned char next = static_cast<unsigned char>(text[i + k]);
                if ((next & 0xC0) != 0x80) {
                    return false;
                }
                unit = (unit << 6) | (next & 0x3F);
            }
            if ((length == 2 && unit < 0x80) || (length == 3 && unit < 0x800)) {
                return false;
            }
        }
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        // One comparison catches both a low half without a high one and a high half without its
        // low one. ED A0 BD ED B8 80 passes as 0xD83D then 0xDE00.
        if (expectLowHalf != low) {
            return false;
        }
        expectLowHalf = high;
        i += length;
    }
    // Text that ends right after a high half is incomplete.
    return !expectLowHalf;
}

void routeLog(void (*sink)(const std::string& line)) {
    if (sink) {
        engine::setLogSink(sink);
    } else {
        // A null sink means silence: log lines go to a function that discards them.
        engine::setLogSink([](const std::string&) {});
    }
}

} // namespace fuzz
