/*
 * Parses scripts against a small verb table, without any host, and checks the order in which their
 * lines run. Parsing sorts lines by time but keeps their line numbers from the text, which the
 * error messages also use. A parsed script remembers how far it has run, so later calls go on from
 * there.
 */
#include "hosts/driver/Script.h"

#include <gtest/gtest.h>

namespace {

// The numbers set how many arguments a verb takes, and the last field checks their form; with
// nullptr they go unchecked.
Script::VerbTable verbs() {
    return {
        {"tap", {2, 2, &Script::checkFractions}},
        {"back", {0, 0, nullptr}},
        {"text", {1, 1, nullptr}},
        {"arrow", {1, 1, &Script::checkInts}},
    };
}

TEST(ScriptTest, ParsesTimedLinesInTimeOrder) {
    Script script;
    std::string error;
    ASSERT_TRUE(Script::parse("# a comment\n\n2.5 tap 0.5 0.25\n1 back\r\n2.5 text \"two words \\\"quoted\\\"\"\n",
                              verbs(), script, error))
        << error;
    ASSERT_EQ(script.lines().size(), 3u);
    EXPECT_EQ(script.lines()[0].verb, "back");
    EXPECT_EQ(script.lines()[1].verb, "tap"); // same time: file order
    EXPECT_EQ(script.lines()[2].args[0], "two words \"quoted\"");
    EXPECT_EQ(script.lines()[2].lineNumber, 5);
    EXPECT_DOUBLE_EQ(script.lastSeconds(), 2.5);

    std::vector<std::string> ran;
    // A line due exactly at the given time runs.
    script.runDue(1.0, [&](const Script::Line& l) { ran.push_back(l.verb); });
    EXPECT_EQ(ran, std::vector<std::string>{"back"});
    script.runDue(3.0, [&](const Script::Line& l) { ran.push_back(l.verb); });
    // Three in all, not four: the second call does not repeat "back".
    EXPECT_EQ(ran.size(), 3u);
    EXPECT_TRUE(script.finished());
}

TEST(ScriptTest, MalformedLinesAreReportedWithTheirNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The first case has a good line before the bad one, to show that the number names the faulty
    // line.
    const Case cases[] = {
        {"1 tap 0.5 0.5\nsoon tap 0.5 0.5", "line 2: \"soon\" is not a time in seconds"},
        {"-1 back", "line 1: \"-1\" is not a time in seconds"},
        {"1 jump", "line 1: unknown verb \"jump\""},
        {"1", "line 1: a verb is missing after the time"},
        {"1 tap 0.5", "line 1: \"tap\" takes 2 argument(s), not 1"},
        {"1 tap 0.5 1.5", "line 1: \"tap\": \"1.5\" is not a fraction between 0 and 1"},
        {"1 arrow two", "line 1: \"arrow\": \"two\" is not a whole number"},
        {"1 text \"open", "line 1: unterminated quote"},
    };
    for (const auto& c : cases) {
        Script script;
        std::string error;
        EXPECT_FALSE(Script::parse(c.text, verbs(), script, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

} // namespace
