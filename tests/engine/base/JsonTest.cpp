/*
 * Pins down the JSON parser and writer from both sides: which texts are accepted and how they
 * dump, and which are refused, with what message and position. Tables drive the first two tests,
 * and the later ones cover nesting depth, lenient reading, building values in code and randomly
 * damaged input. Parsing a dump again and comparing the values is the recurring check, so parse,
 * dump and equality have to agree with each other.
 */
#include "engine/base/Json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using engine::JsonError;
using engine::JsonValue;

namespace {

struct Accepted {
    const char* text;
    const char* dump; // compact form of the parsed value
};

TEST(JsonTest, AcceptsValidDocuments) {
    const Accepted cases[] = {
        {"null", "null"},
        {" true ", "true"},
        {"\t\r\nfalse\n", "false"},
        {"0", "0"},
        {"-0", "0"},
        {"-12", "-12"},
        {"3.25", "3.25"},
        {"1e3", "1000"},
        {"2.5E-1", "0.25"},
        {"1e-400", "0"}, // below the smallest double: zero, not an error
        {"123456789012345678901234567890", "1.2345678901234568e+29"},
        {"\"\"", "\"\""},
        {R"("a\"b\\c\/d")", R"("a\"b\\c/d")"},
        {R"("\b\f\n\r\t")", R"("\b\f\n\r\t")"},
        {R"("\u0041\u00e9")", "\"A\xC3\xA9\""},
        {R"("\ud83d\ude00")", "\"\xF0\x9F\x98\x80\""}, // surrogate pair → U+1F600
        {R"("\u0001")", R"("\u0001")"},
        {"\"caf\xC3\xA9 \xE2\x82\xAC\"", "\"caf\xC3\xA9 \xE2\x82\xAC\""}, // raw UTF-8 passes through
        {"[]", "[]"},
        {"{}", "{}"},
        {"[1, [2, [3]], {\"k\": [true, null]}]", "[1,[2,[3]],{\"k\":[true,null]}]"},
        {"{\"b\": 1, \"a\": {\"c\": \"d\"}}", "{\"b\":1,\"a\":{\"c\":\"d\"}}"}, // order kept
        {"\xEF\xBB\xBF{\"bom\": 1}", "{\"bom\":1}"},
    };
    for (const Accepted& c : cases) {
        JsonValue value;
        JsonError error;
        ASSERT_TRUE(JsonValue::parse(c.text, value, &error)) << c.text << ": " << error.describe();
        // Dump has one exact form: no spaces, members in document order, -0 written as 0. The
        // 30-digit integer comes out with 17 significant digits, enough to restore the same
        // double.
        EXPECT_EQ(value.dump(), c.dump) << c.text;
        // What dump writes reads back as the same value.
        JsonValue again;
        ASSERT_TRUE(JsonValue::parse(value.dump(), again)) << value.dump();
        EXPECT_EQ(again, value) << c.text;
    }
}

TEST(JsonTest, KeepsEmbeddedNulFromEscape) {
    JsonValue value;
    ASSERT_TRUE(JsonValue::parse(R"("a\u0000b")", value));
    // The explicit length 3 is needed: built from the literal alone, the expected string would end
    // at the NUL and be just "a".
    EXPECT_EQ(value.asString(), std::string("a\0b", 3));
}

// Line and column count from 1 and point at the offending character, or one past the end when the
// text runs out: "[1, 2" has five characters and fails at column 6. A bad number such as 1e400, a
// repeated key or an unpaired surrogate is reported where it starts.
struct Refused {
    const char* text;
    const char* message; // part of the error message
    size_t line;
    size_t column;
};

TEST(JsonTest, RefusesBadDocumentsWithPosition) {
    const Refused cases[] = {
        {"", "expected a value", 1, 1},
        {"   ", "expected a value", 1, 4},
        {"nul", "invalid literal", 1, 1},
        {"truex", "unexpected text after the value", 1, 5},
        {"[1, 2", "end of text inside an array", 1, 6},
        {"[1,]", "expected a value", 1, 4},
        {"[1 2]", "expected ',' or ']'", 1, 4},
        {"{\"a\" 1}", "expected ':'", 1, 6},
        {"{\"a\": 1,}", "expected a string key", 1, 9},
        {"{a: 1}", "expected a string key", 1, 2},
        {"{\n  \"a\": 1,\n  \"a\": 2\n}", "duplicate key", 3, 3},
        {"{\"a\": 1", "end of text inside an object", 1, 8},
        {"\"abc", "end of text inside a string", 1, 5},
        {"\"a\nb\"", "control character", 1, 3},
        {R"("\x")", "invalid escape", 1, 2},
        {R"("\u12zz")", "invalid hex digit", 1, 6},
        {"\"\\u12", "truncated \\u escape", 1, 4},
        {R"("\ud83d")", "unpaired high surrogate", 1, 2},
        {R"("\ud83d\u0041")", "unpaired high surrogate", 1, 2},
        {R"("\ude00")", "unpaired low surrogate", 1, 2},
        {"\"\xC3\"", "invalid UTF-8", 1, 2},             // cut-off sequence
        {"\"\xC0\xAF\"", "invalid UTF-8", 1, 2},         // overlong '/'
        {"\"\xED\xA0\x80\"", "invalid UTF-8", 1, 2},     // encoded surrogate
        {"\"\xF4\x90\x80\x80\"", "invalid UTF-8", 1, 2}, // past U+10FFFF
        {"\"\xFF\"", "invalid UTF-8", 1, 2},
        {"01", "unexpected text after the value", 1, 2},
        {"1.", "digit after the decimal point", 1, 3},
        {".5", "expected a value", 1, 1},
        {"+1", "expected a value", 1, 1},
        {"-", "expected a digit", 1, 2},
        {"1e", "digit in the exponent", 1, 3},
        {"1e400", "out of range", 1, 1},
        {"-1e99999999999999999999", "out of range", 1, 1},
        {"[1] // comment", "unexpected text after the value", 1, 5},
        {"{\"a\":\n  [1,\n   x]}", "expected a value", 3, 4},
    };
    for (const Refused& c : cases) {
        // Holds 42 beforehand so that a parse which fails after reading part of the text can be
        // seen not to have touched its target.
        JsonValue value(42);
        JsonError error;
        EXPECT_FALSE(JsonValue::parse(c.text, value, &error)) << c.text;
        EXPECT_NE(error.message.find(c.message), std::string::npos) << c.text << " → " << error.message;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_EQ(error.column, c.column) << c.text;
        EXPECT_EQ(value, JsonValue(42)) << "a failed parse must leave the target alone: " << c.text;
    }
}

TEST(JsonTest, NestingLimitHoldsForArraysAndObjects) {
    auto nested = [](int depth, bool objects) {
        std::string text;
        for (int i = 0; i < depth; ++i) {
            text += objects ? "{\"k\":" : "[";
        }
        // The number in the middle keeps the object form valid, since a key needs a value. It does
        // not count as a level.
        text += "0";
        for (int i = 0; i < depth; ++i) {
            text += objects ? "}" : "]";
        }
        return text;
    };
    // With a limit of 10, depth 10 passes and depth 11 is refused. Calls that give no limit use
    // the parser's default, which has to lie below 200000. In the run of bare braces the second
    // one already stands where a key is expected, so only the refusal is checked there.
    for (bool objects : {false, true}) {
        JsonValue value;
        EXPECT_TRUE(JsonValue::parse(nested(10, objects), value, nullptr, 10));
        JsonError error;
        EXPECT_FALSE(JsonValue::parse(nested(11, objects), value, &error, 10));
        EXPECT_NE(error.message.find("nesting too deep"), std::string::npos);
        // Far past any stack: refused at the limit, not by running out of stack.
        EXPECT_FALSE(JsonValue::parse(nested(200000, objects), value, &error));
        EXPECT_NE(error.message.find("nesting too deep"), std::string::npos);
        // Unclosed openers only.
        EXPECT_FALSE(JsonValue::parse(std::string(200000, objects ? '{' : '['), value, &error));
    }
}

TEST(JsonTest, ReadingNeverFailsOnMissingOrWrongKinds) {
    JsonValue doc;
    ASSERT_TRUE(
        JsonValue::parse(R"({"name": "footman", "speed": 1.5, "tags": ["a", "b"], "on": true})", doc));
    EXPECT_EQ(doc["name"].asString(), "footman");
    EXPECT_DOUBLE_EQ(doc["speed"].asNumber(), 1.5);
    EXPECT_EQ(doc["tags"].size(), 2u);
    EXPECT_EQ(doc["tags"][1].asString(), "b");
    EXPECT_TRUE(doc["on"].asBool());
    // Missing keys, indexes past the end, and the wrong kind give null or the fallback.
    EXPECT_TRUE(doc["missing"]["deeper"][3].isNull());
    EXPECT_TRUE(doc["tags"][7].isNull());
    EXPECT_EQ(doc["speed"].asString(), "");
    // The fallback differs from a plain zero, which shows that the caller's value is what comes
    // back.
    EXPECT_DOUBLE_EQ(doc["name"].asNumber(-1), -1);
    EXPECT_TRUE(doc["name"].asBool(true));
    EXPECT_EQ(doc["name"].size(), 0u);
    EXPECT_TRUE(doc["name"].members().empty());
    EXPECT_TRUE(doc["tags"]["x"].isNull());
    // find tells a missing key by a null pointer, whereas the brackets give a null value that can
    // be indexed further.
    EXPECT_EQ(doc.find("missing"), nullptr);
    EXPECT_EQ(doc.members()[1].first, "speed");
}

TEST(JsonTest, BuildsAndDumpsValues) {
    // A default value is null; the first set turns it into an object, and the first append turns
    // one into an array.
    JsonValue event;
    event.set("event", "battle_won");
    event.set("day", 3);
    event.set("ratio", 0.5);
    // The new value takes the old one's place, so "day" still dumps second.
    event.set("day", 4); // replaces
    event.set("count", std::vector<int>(3).size());
    event.set("half", 0.5f);
    JsonValue list;
    list.append(JsonValue());
    list.append("tab\there \"quoted\"");
    event.set("list", list);
    EXPECT_EQ(
        event.dump(),
        R"({"event":"battle_won","day":4,"ratio":0.5,"count":3,"half":0.5,"list":[null,"tab\there \"quoted\""]})");
    // Member order does not matter for equality.
    JsonValue reordered;
    ASSERT_TRUE(JsonValue::parse(
        R"({"list":[null,"tab\there \"quoted\""],"half":0.5,"count":3,"ratio":0.5,"day":4,"event":"battle_won"})",
        reordered));
    EXPECT_EQ(reordered, event);
    reordered.set("day", 5);
    // The same keys with one changed value must compare unequal.
    EXPECT_NE(reordered, event);
}

// Random damage to a valid document must never crash the parser or make it read out of bounds
// (run under the sanitizer build to catch the latter).
TEST(JsonTest, SurvivesRandomDamage) {
    const std::string original =
        R"({"a": [1, -2.5e3, "x\u00e9\ud83d\ude00", {"b": null, "c": [true, false]}], "d": "\\\"", "e": {}})";
    // A fixed seed gives the same 20000 texts on each run, so a failure can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        // Multiplier and increment are both odd, so the lowest bit of the seed merely alternates;
        // the shift drops the weak low bits before the remainders are taken.
        return seed >> 8;
    };
    const char alphabet[] = "{}[]\",:\\u0123456789eE+-.tfn \xC3\xED\xF0\xFF";
    int parsed = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text = original;
        int edits = 1 + static_cast<int>(next() % 4);
        for (int e = 0; e < edits; ++e) {
            // May equal the length, which is valid for inserting and cutting but not for
            // overwriting, hence the check below. The added 1 also avoids a remainder by zero once
            // a cut has emptied the text.
            size_t at = next() % (text.size() + 1);
            switch (next() % 3) {
            case 0:
                if (at < text.size()) {
                    // sizeof counts the terminating NUL, and subtracting 1 keeps it out of the
                    // choice.
                    text[at] = alphabet[next() % (sizeof alphabet - 1)];
                }
                break;
            case 1:
                text.insert(at, 1, alphabet[next() % (sizeof alphabet - 1)]);
                break;
            default:
                // Keeps the first characters up to the chosen spot; later edits of the round work
                // on what is left.
                text = text.substr(0, at);
            }
        }
        JsonValue value;
        JsonError error;
        if (JsonValue::parse(text, value, &error)) {
            ++parsed;
            JsonValue again;
            EXPECT_TRUE(JsonValue::parse(value.dump(), again)) << text;
        } else {
            // Each refusal, whatever the damage, must carry a message and a position counted from
            // 1.
            EXPECT_FALSE(error.message.empty());
            EXPECT_GE(error.line, 1u);
            EXPECT_GE(error.column, 1u);
        }
    }
    // Some damaged texts stay valid, for instance when one digit replaces another. Without any,
    // the dump check above would never have run.
    EXPECT_GT(parsed, 0);
}

} // namespace
