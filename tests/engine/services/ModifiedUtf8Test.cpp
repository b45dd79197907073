/*
 * Checks the conversion between standard UTF-8 and the modified form Java uses, in which NUL is C0
 * 80 and a character above U+FFFF is a surrogate pair of three bytes each. Tables of named cases
 * pin down toModifiedUtf8, isValidModifiedUtf8 and fromModifiedUtf8 one by one. A random test then
 * chains them: bytes go to the modified form, pass the validity check, come back, and must equal
 * what toValidUtf8 makes of the same bytes. Invalid input is replaced by U+FFFD and not rejected.
 */
#include "engine/services/ModifiedUtf8.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace std::string_literals;

namespace {

const std::string replacement = "\xEF\xBF\xBD";

// Comparing hex text keeps failure messages readable for bytes that are not printable. Reading
// each byte as unsigned char matters: a negative char would print as FFFFFFC3 instead of C3. Each
// part takes two digits, a space and the terminator, which fills the four chars exactly.
std::string hex(const std::string& bytes) {
    std::string text;
    char part[4];
    for (unsigned char c : bytes) {
        std::snprintf(part, sizeof part, "%02X ", c);
        text += part;
    }
    return text;
}

struct ConversionCase {
    const char* name;
    std::string input;    // arbitrary bytes, read as standard UTF-8
    std::string modified; // what Java must receive
};

// The emoji shows the arithmetic: U+1F600 less 0x10000 is 0xF600, whose upper ten bits give D83D
// and lower ten DE00, encoded as ED A0 BD ED B8 80. A sequence cut short costs one replacement for
// the whole valid start, but in an overlong, surrogate or out-of-range form each byte is replaced
// separately. C0 80 in the input is overlong too, so in the output it stands for a real NUL and
// nothing else.
TEST(ModifiedUtf8, ConvertsArbitraryBytesIntoValidJavaText) {
    const std::string fffd = replacement;
    const ConversionCase cases[] = {
        {"empty", "", ""},
        {"ascii", "Morvek 42", "Morvek 42"},
        {"NUL becomes C0 80", "a\0b"s, "a\xC0\x80" "b"},
        {"two-byte letter kept", "caf\xC3\xA9", "caf\xC3\xA9"},
        {"three-byte euro kept", "\xE2\x82\xAC", "\xE2\x82\xAC"},
        {"U+FFFF kept", "\xEF\xBF\xBF", "\xEF\xBF\xBF"},
        {"emoji becomes a surrogate pair", "\xF0\x9F\x98\x80", "\xED\xA0\xBD\xED\xB8\x80"},
        {"first supplementary character", "\xF0\x90\x80\x80", "\xED\xA0\x80\xED\xB0\x80"},
        {"last code point", "\xF4\x8F\xBF\xBF", "\xED\xAF\xBF\xED\xBF\xBF"},
        {"0xFF byte", "x\xFFy", "x" + fffd + "y"},
        {"stray continuation byte", "\x80", fffd},
        {"truncated two-byte at the end", "ok\xC3", "ok" + fffd},
        {"truncated two-byte before ascii", "\xC3Z", fffd + "Z"},
        {"truncated three-byte is one replacement", "\xE2\x82", fffd},
        {"truncated four-byte is one replacement", "\xF0\x9F\x98", fffd},
        {"truncated four-byte then ascii", "\xF0\x9F\x98" "Z", fffd + "Z"},
        {"overlong slash, two bytes", "\xC0\xAF", fffd + fffd},
        {"overlong slash, three bytes", "\xE0\x80\xAF", fffd + fffd + fffd},
        {"overlong slash, four bytes", "\xF0\x80\x80\xAF", fffd + fffd + fffd + fffd},
        {"overlong NUL from the input", "\xC0\x80", fffd + fffd},
        {"encoded lone high surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
        {"encoded lone low surrogate", "\xED\xB0\x80", fffd + fffd + fffd},
        {"encoded surrogate pair is not standard UTF-8", "\xED\xA0\xBD\xED\xB8\x80",
         fffd + fffd + fffd + fffd + fffd + fffd},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"F5 lead byte", "\xF5\x80", fffd + fffd},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string converted = engine::toModifiedUtf8(c.input);
        EXPECT_EQ(hex(converted), hex(c.modified));
        // The output must also satisfy the checker, so the two functions cannot drift apart
        // unnoticed.
        EXPECT_TRUE(engine::isValidModifiedUtf8(converted));
    }
}

// The check is stricter than one for standard UTF-8: a raw NUL and a four-byte sequence are
// refused, and a surrogate passes only as a high one followed directly by a low one. C0 80 is the
// one overlong form accepted.
TEST(ModifiedUtf8, ValidityCheckAcceptsOnlyWhatJavaAccepts) {
    const struct {
        const char* name;
        std::string text;
        bool valid;
    } cases[] = {
        {"empty", "", true},
        {"ascii", "Morvek", true},
        {"C0 80 is NUL", "\xC0\x80", true},
        {"two and three bytes", "\xC3\xA9\xE2\x82\xAC", true},
        {"surrogate pair", "\xED\xA0\xBD\xED\xB8\x80", true},
        {"replacement character", replacement, true},
        {"raw NUL", "a\0"s, false},
        {"four-byte sequence", "\xF0\x9F\x98\x80", false},
        {"overlong slash", "\xC0\xAF", false},
        {"three-byte overlong", "\xE0\x80\xAF", false},
        {"lone high surrogate", "\xED\xA0\xBD", false},
        {"lone low surrogate", "\xED\xB8\x80", false},
        {"high surrogate then ascii", "\xED\xA0\xBD" "A", false},
        {"two high surrogates", "\xED\xA0\xBD\xED\xA0\xBD", false},
        {"0xFF byte", "\xFF", false},
        {"stray continuation", "\x80", false},
        {"truncated two-byte", "\xC3", false},
        {"truncated surrogate", "\xED\xA0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::isValidModifiedUtf8(c.text), c.valid);
    }
}

// This direction is more lenient than the validity check: a raw NUL and a raw four-byte sequence
// are kept although the check refuses them. A lone surrogate becomes one replacement here, whereas
// toModifiedUtf8 gives three for the same three bytes.
TEST(ModifiedUtf8, ConvertsBackToStandardUtf8) {
    const std::string fffd = replacement;
    const struct {
        const char* name;
        std::string modified;
        std::string standard;
    } cases[] = {
        {"C0 80 to NUL", "a\xC0\x80" "b", "a\0b"s},
        {"pair recombined", "\xED\xA0\xBD\xED\xB8\x80", "\xF0\x9F\x98\x80"},
        {"ordinary text kept", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"raw four-byte kept", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"raw NUL kept", "\0"s, "\0"s},
        {"lone high surrogate", "\xED\xA0\xBD" "A", fffd + "A"},
        {"lone low surrogate", "\xED\xB8\x80", fffd},
        {"truncated surrogate", "\xED\xA0", fffd},
        {"C0 not followed by 80", "\xC0\xAF", fffd + fffd},
        {"0xFF byte", "\xFF", fffd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hex(engine::fromModifiedUtf8(c.modified)), hex(c.standard));
    }
}

// For any bytes: the Java text is valid, and coming back from it gives exactly the input with its
// invalid parts replaced. Random strings are biased towards the bytes that make hostile UTF-8.
TEST(ModifiedUtf8, RandomBytesSurviveTheRoundTrip) {
    // The fixed seed gives the same 3000 strings on each run, so a failing round can be repeated.
    std::mt19937 random(20240611);
    const unsigned char interesting[] = {0x00, 0x2F, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xAF, 0xBF,
                                         0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    for (int round = 0; round < 3000; ++round) {
        // Lengths run from 0 to 11, so the empty string and sequences cut off at the end both turn
        // up often.
        std::string bytes(random() % 12, '\0');
        for (char& c : bytes) {
            // About half of the bytes come from the 22 listed above, and the rest from the full
            // range of 256.
            c = static_cast<char>(random() % 2 ? interesting[random() % sizeof interesting] : random() % 256);
        }
        SCOPED_TRACE(hex(bytes));
        const std::string modified = engine::toModifiedUtf8(bytes);
        ASSERT_TRUE(engine::isValidModifiedUtf8(modified));
        // The comparison is with the sanitised input, since bytes lost to a replacement cannot
        // come back.
        ASSERT_EQ(hex(engine::fromModifiedUtf8(modified)), hex(engine::toValidUtf8(bytes)));
    }
}

TEST(ModifiedUtf8, ValidUtf8IsLeftAloneByTheSanitiser) {
    const std::string text = "Morvek \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"s + "\0"s;
    EXPECT_EQ(engine::toValidUtf8(text), text);
    // FF, C0 and 80 are replaced one by one, which makes three replacements after the "a".
    EXPECT_EQ(hex(engine::toValidUtf8("a\xFF\xC0\x80")), hex("a" + replacement + replacement + replacement));
}

} // namespace
